#include "cli_signatures.h"

#include "cli_print.h"

#include "bcs_scan.h"
#include "bcs_text.h"

#include <ostream>
#include <string>

TLoadedSignatures::~TLoadedSignatures() {
    FreeSignatures();
}

namespace {

// Every sentence of a signature file's refusal, in one language.
struct TWording {
    const char* colon;       // French sets a space before it
    const char* cannotLoad;  // then the file's name and ": "
    const char* open;
    const char* read;
    const char* cutRecord;
    const char* tooManyBefore;  // then the most records a file holds
    const char* tooManyAfter;
    const char* unknown;
    const char* noSignature;  // after the file's name
};

constexpr TWording kEnglish = {
    ": ",
    ": cannot load signature file ",
    "it is missing, a folder, or cannot be opened",
    "a read failed",
    "it ends inside a record (not a whole number of records)",
    "it goes on past ",
    " records, more than any signature file holds",
    "unknown failure",
    " holds no signature: nothing to scan for",
};

constexpr TWording kFrench = {
    " : ",
    " : impossible de charger le fichier de signatures ",
    "il est absent, c'est un dossier, ou il ne peut pas être ouvert",
    "une lecture a échoué",
    "il s'arrête au milieu d'un enregistrement (pas un nombre entier d'enregistrements)",
    "il va au-delà de ",
    " enregistrements, plus qu'aucun fichier de signatures n'en contient",
    "échec inconnu",
    " ne contient aucune signature : rien à rechercher",
};

std::string Describe(TLoadFailure failure, const TWording& words) {
    switch (failure) {
        case TLoadFailure::Open:
            return words.open;
        case TLoadFailure::Read:
            return words.read;
        case TLoadFailure::CutRecord:
            return words.cutRecord;
        case TLoadFailure::TooManyRecords:
            return words.tooManyBefore + std::to_string(kMaxSignatureRecords) + words.tooManyAfter;
        case TLoadFailure::None:
            break;
    }
    return words.unknown;
}

const TWording& Words(TToolLanguage language) {
    return language == TToolLanguage::French ? kFrench : kEnglish;
}

}  // namespace

bool TLoadedSignatures::Load(const std::filesystem::path& path, std::ostream& err) {
    const TWording& words = Words(language_);
    const std::string name = PrintablePath(path);
    try {
        TLoadFailure failure = TLoadFailure::None;
        if (LoadSignatures(path, failure)) {
            return true;
        }
        err << program_ << words.cannotLoad << name << words.colon << Describe(failure, words) << "\n";
    } catch (const EBadPatternPair& error) {
        err << program_ << words.cannotLoad << name << words.colon << "'$"
            << Printable(Cp1252ToUtf8(error.Pair())) << "' n'est pas une valeur entière correcte\n";
    }
    return false;
}

bool TLoadedSignatures::LoadForScan(const std::filesystem::path& path, std::ostream& err) {
    if (!Load(path, err)) {
        return false;
    }
    if (SignatureTable->Entries.empty()) {
        err << program_ << Words(language_).colon << PrintablePath(path) << Words(language_).noSignature
            << "\n";
        return false;
    }
    return true;
}
