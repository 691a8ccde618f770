/*
 * Builds the French text that reports a restore: a line for the file, one for each start-up value,
 * and what becomes of the copy. Nothing is printed here; each function returns its text, so the
 * caller sets the order of the lines. Faults are worded by switches whose cases return directly,
 * and None falls through to a final "échec inconnu". A put-back that failed while copying is
 * worded in two stages, NotBackWords handing the inner fault to CopyWords.
 */
#include "restore_report.h"

#include "report_text.h"
#include "rescue_report.h"
#include "wide_text.h"

#include <cstring>

namespace {

// An error of 0 means there is no system cause to give and yields an empty string, so callers
// append the result without testing. Otherwise the leading space and parentheses are part of it.
std::string SystemWords(int error) {
    return error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string();
}

std::string CopyWords(TRestoreFault fault) {
    switch (fault) {
        case TRestoreFault::Read:
            return "sa copie n'a pas pu être lue jusqu'au bout";
        case TRestoreFault::Write:
            return "il n'a pas pu être écrit en entier (disque plein ?)";
        case TRestoreFault::Size:
            return "sa copie n'a pas la taille que dit sa fiche (elle a changé depuis qu'elle a été gardée)";
        case TRestoreFault::Hash:
            return "sa copie ne redonne pas l'empreinte SHA-256 que dit sa fiche (elle a changé depuis "
                   "qu'elle a "
                   "été gardée)";
        case TRestoreFault::None:
            break;
    }
    return "échec inconnu";
}

// The folder is shown with its mounted place except under Missing, where it is not on the volume
// and its Windows path stands alone. Only faults with a system cause add put.error.
std::string NotBackWords(const TPutBack& put) {
    const std::string folder = Shown(put.where, put.mounted);
    switch (put.fault) {
        case TPutBackFault::OtherDrive:
            return "il n'était pas sur le lecteur du Windows de ce volume";
        case TPutBackFault::Missing:
            return "le dossier " + ReportText(WideToUtf8RestoringBytes(put.where)) +
                   " n'est pas sur le volume";
        case TPutBackFault::Link:
            return "le dossier " + folder + " est un lien symbolique, qui n'est jamais suivi";
        case TPutBackFault::NotAFolder:
            return folder + " n'est pas un dossier";
        case TPutBackFault::OtherMount:
            return "sur le dossier " + folder + " est monté autre chose que le volume";
        case TPutBackFault::Unopened:
            return "le dossier " + folder + " n'a pas pu être ouvert" + SystemWords(put.error);
        case TPutBackFault::Taken:
            return "ce nom y est déjà pris (à la casse près, comme Windows le voit) : rien n'est remplacé";
        case TPutBackFault::Create:
            return "il n'a pas pu être créé" + SystemWords(put.error);
        case TPutBackFault::Copy:
            // The one case that reads put.copy. With TRestoreFault::Write the line ends "il n'a
            // pas pu être écrit en entier (disque plein ?), rien n'est laissé à sa place".
            return CopyWords(put.copy) + ", rien n'est laissé à sa place";
        case TPutBackFault::Times:
            return "ses dates n'ont pas pu être remises" + SystemWords(put.error) +
                   ", rien n'est laissé à sa place";
        case TPutBackFault::Attributes:
            return "ses attributs NTFS n'ont pas pu être remis" + SystemWords(put.error) +
                   ", rien n'est laissé à sa place";
        case TPutBackFault::None:
            break;
    }
    return "échec inconnu";
}

}  // namespace

std::string FileBackLine(const TQuarantineRecord& record, const TPutBack& put) {
    if (put.fault == TPutBackFault::None) {
        return "Fichier remis en place : " + Shown(record.OriginalPath, put.mounted);
    }
    // The file is not at its place, so only the path from the record is given, without a mounted
    // one.
    return "Fichier non remis en place : " + ReportText(WideToUtf8RestoringBytes(record.OriginalPath)) +
           " : " + NotBackWords(put);
}

// The name is already wide text, while the data is still UTF-16LE bytes and has to be decoded
// before its conversion to UTF-8.
TValueShown ValueShownOf(const TRemovedValue& value, std::string key) {
    // A string's data, up to its first NUL; a lone surrogate prints as U+FFFD.
    return {std::move(key), WideToUtf8RestoringBytes(value.Name),
            WideToUtf8RestoringBytes(WideFromUtf16Le(value.Data))};
}

std::string ValueBackLine(const TValueShown& value) {
    return "Clé autorun registry remise dans " + value.key + " : " + ReportText(value.name) + " = " +
           ReportText(value.data);
}

// `why` is copied into a std::string because a string_view cannot be joined to a string with +.
std::string ValueNotBackLine(const TValueShown& value, std::string_view why) {
    return "Clé autorun registry non remise dans " + value.key + " : " + ReportText(value.name) + " = " +
           ReportText(value.data) + " (" + std::string(why) + ")";
}

std::string QuarantineUnopenedWords(TQuarantineFault fault) {
    return std::string("la quarantaine ") + kQuarantineFolder + " du volume ne peut pas être ouverte (" +
           QuarantineFaultWords(fault) + ")";
}

// The space after the name is added once here, so each case starts at its verb and the fallback
// reads "NAME : échec inconnu".
std::string KeptFaultWords(const std::string& fileName, TKeptFault fault) {
    const std::string file = fileName + " ";
    switch (fault) {
        case TKeptFault::Missing:
            return file + "n'est pas dans la quarantaine";
        case TKeptFault::NotAFile:
            return file + "n'est pas un fichier ordinaire (un lien, un dossier ?)";
        case TKeptFault::Read:
            return file + "ne se lit pas";
        case TKeptFault::TooLarge:
            return file + "dépasse la taille qu'une fiche peut avoir";
        case TKeptFault::Form:
            return file + "est endommagée ou n'est pas une fiche de copie";
        case TKeptFault::OtherId:
            return file + "nomme une autre copie";
        case TKeptFault::None:
            break;
    }
    return file + ": échec inconnu";
}

// The text states that the file and its values are back, so it fits only a run where all of them
// were restored.
std::string CopyRemovedLine(const std::string& id) {
    return "Copie retirée de la quarantaine (le fichier et ses clés autorun sont remis) : " + id;
}

std::string CopyStaysLine(const std::string& id) {
    return "La copie reste dans la quarantaine : " + id;
}
