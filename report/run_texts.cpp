/*
 * Builds the report's French sentences from run kinds, counts and names, and returns them without
 * showing them. Names are put through PrintedName before they join a sentence, while the tests on
 * a path look at it as it was given. VerdictText ends with UnexaminedLine, which brings its own
 * leading carriage return, so a count of zero adds no blank line.
 */
#include "run_texts.h"

#include "printable_text.h"
#include "worm_damage.h"

namespace {
constexpr wchar_t kSignatureFileBroken[] =
    L"Le fichier de signatures sf.dat est absent, illisible ou endommagé.";
constexpr wchar_t kNothingFound[] = L"Aucun fichier contaminé par le virus Blackmal détecté";
}  // namespace

std::wstring HitText(const std::wstring& virusName, const std::wstring& path) {
    return L"Virus " + PrintedName(virusName) + L" trouvé dans " + PrintedName(path);
}

std::wstring NotReadText(const std::wstring& path, TUnread why) {
    const std::wstring name = PrintedName(path);
    // Comes before the backslash test, so a folder that could not be listed gets this text whether
    // or not its path ends in a backslash.
    if (why == TUnread::Unlisted) {
        return L"Dossier illisible : " + name;
    }
    if (path.ends_with(L'\\')) {
        switch (why) {
            case TUnread::Link:
                return L"Dossier non parcouru (lien) : " + name;
            case TUnread::OtherMount:
                return L"Dossier non parcouru (point de montage) : " + name;
            // Takes the reasons not named above, Elsewhere among them: for a folder, that one is
            // told as a link having taken its place.
            default:
                return L"Dossier non analysé (un lien a pris sa place pendant l'analyse) : " + name;
        }
    }
    switch (why) {
        case TUnread::Link:
            return L"Fichier non lu (c'est un lien, qui n'est pas suivi) : " + name;
        case TUnread::Elsewhere:
            return L"Fichier non lu (il mène hors du dossier analysé, par un lien) : " + name;
        default:
            return L"Fichier non lu : " + name;
    }
}

std::wstring LoadFailureText(TRunKind kind) {
    const std::wstring head = kind == TRunKind::Detection ? L"Analyse impossible." : L"Nettoyage impossible.";
    return head + L"\r" + kSignatureFileBroken;
}

std::wstring VerdictText(TRunKind kind, int hits, int unexamined) {
    std::wstring verdict;
    if (kind == TRunKind::Detection) {
        // One side is made a std::wstring because two wide character arrays cannot be joined with
        // +; the other side then converts to the same type.
        verdict = hits == 0 ? std::wstring(L"Analyse terminée.\r") + kNothingFound
                            : L"Analyse terminée.\rVotre PC est contaminé par le virus Blackmal.\r"
                              L"Utilisez la fonction de nettoyage pour supprimer le virus.";
    } else {
        // With hits, the text starts with two carriage returns because it is appended below the
        // hits already reported. The other verdicts replace the report and so start at once with
        // their words.
        verdict =
            hits == 0 ? std::wstring(L"Nettoyage terminé.\r") + kNothingFound : L"\r\rNettoyage terminé.";
    }
    return verdict + UnexaminedLine(unexamined);
}

std::wstring UnexaminedLine(int unexamined) {
    if (unexamined == 0) {
        return L"";
    }
    if (unexamined == 1) {
        return L"\r1 fichier n'a pas pu être analysé.";
    }
    return L"\r" + std::to_wstring(unexamined) + L" fichiers n'ont pas pu être analysés.";
}

std::wstring DamageLine(std::wstring_view path) {
    std::wstring line = L"Document détruit par le virus : " + PrintedName(path);
    // Without a backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken as the name. The extension is tested on the raw name, not on the printed one.
    if (!HasTargetedExtension(path.substr(path.find_last_of(L'\\') + 1))) {
        line += L" (extension que le virus ne vise pas : le fichier a pu être renommé depuis)";
    }
    return line;
}
