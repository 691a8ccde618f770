/*
 * Builds the French wording for a cleaning's copies: quarantine refused, old copy removed, copy
 * kept, or file left in place because its copy failed. The functions only return text, and the
 * caller writes it. Paths and system messages go through PrintedName before they join a sentence,
 * while identifiers are widened as they are.
 */
#include "copy_texts_win.h"

#include "printable_text.h"
#include "system_message_win.h"

namespace {

std::wstring KeepFaultWords(TKeepFault fault) {
    switch (fault) {
        case TKeepFault::Random:
            return L"le système n'a pas donné d'octets aléatoires";
        case TKeepFault::Clock:
            return L"l'horloge n'a pas donné de date";
        case TKeepFault::Write:
            return L"la copie n'a pas pu être écrite en entier (disque plein ?)";
        case TKeepFault::Read:
            return L"le fichier n'a pas pu être lu jusqu'au bout";
        case TKeepFault::Large:
            return L"le fichier dépasse 1 Gio, ce que la quarantaine garde en tout";
        case TKeepFault::Record:
            return L"sa fiche ne peut pas être écrite (chemin ou valeur hors des règles)";
        // HitCopyText tests for None before asking for words, so its call does not reach the
        // fallback below through this case.
        case TKeepFault::None:
            break;
    }
    return L"échec inconnu";
}

}  // namespace

// Widens char by char, with no decoding, so it holds for ASCII only.
std::wstring CopyIdText(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The folder as an administrator reads it, without the \\?\ the system gives.
std::wstring Shown(const std::wstring& path) {
    // The literal is four characters once unescaped, hence substr(4): \\?\C:\Data gives C:\Data,
    // and a path without the prefix stays whole.
    return PrintedName(path.starts_with(L"\\\\?\\") ? path.substr(4) : path);
}

std::wstring QuarantineRefusalWords(const TQuarantineOpening& opening) {
    switch (opening.refusal) {
        case TQuarantineRefusal::NoProgramData:
            return L"le système ne dit pas où est ProgramData";
        // The one refusal that also reports opening.error, the system's code, beside the step that
        // failed.
        case TQuarantineRefusal::Failed:
            return L"dossier impossible à créer ou à ouvrir : " + Shown(opening.step) + L", " +
                   PrintedName(SystemMessage(opening.error));
        case TQuarantineRefusal::Link:
            return L"un lien : " + Shown(opening.step);
        case TQuarantineRefusal::NotAFolder:
            return L"un fichier à la place d'un dossier : " + Shown(opening.step);
        case TQuarantineRefusal::Elsewhere:
            return L"un dossier qui mène ailleurs : " + Shown(opening.step);
        case TQuarantineRefusal::ForeignOwner:
            return L"un dossier qui appartient à un autre compte : " + Shown(opening.step);
        case TQuarantineRefusal::NotTightened:
            return L"un dossier ouvert à d'autres comptes, impossible à refermer : " + Shown(opening.step);
    }
    return L"raison inconnue";
}

// Carries no line break of its own: OpenStore adds it.
std::wstring QuarantineRefusedText(const TQuarantineOpening& opening) {
    return L"Aucun fichier ne sera supprimé : la quarantaine ne peut pas recevoir leurs copies (" +
           QuarantineRefusalWords(opening) + L") ; /sans-copie supprime sans copie.";
}

std::wstring CopyPrunedText(const std::string& id) {
    return L"Copie retirée de la quarantaine (gardée depuis plus de 90 jours, ou au-delà de 1 Gio en tout) "
           L": " +
           CopyIdText(id);
}

// An identifier wins over a fault. The leading CR ends the hit's line, and WithWindowsLineBreaks
// later makes it CR LF.
std::wstring HitCopyText(const THitCopy& copy) {
    if (!copy.id.empty()) {
        return L"\rCopie gardée dans la quarantaine : " + CopyIdText(copy.id);
    }
    if (copy.fault != TKeepFault::None) {
        return L"\rFichier laissé en place : sa copie n'a pas pu être gardée (" + KeepFaultWords(copy.fault) +
               L")";
    }
    // Neither identifier nor fault: the empty text adds nothing to the hit.
    return {};
}
