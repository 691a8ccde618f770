/*
 * Words a run's results in French, with "\r" as the line break; a verdict is picked by run kind
 * and hit count, then the count of unexamined files is added.
 */
#include "run_texts.h"

namespace {
constexpr wchar_t kSignatureFileBroken[] =
    L"Le fichier de signatures sf.dat est absent, illisible ou endommagé.";
constexpr wchar_t kNothingFound[] = L"Aucun fichier contaminé par le virus Blackmal détecté";
}  // namespace

std::wstring HitText(const std::wstring& virusName, const std::wstring& path) {
    return L"Virus " + virusName + L" trouvé dans " + path;
}

std::wstring LoadFailureText(TRunKind kind) {
    const std::wstring head = kind == TRunKind::Detection ? L"Analyse impossible." : L"Nettoyage impossible.";
    return head + L"\r" + kSignatureFileBroken;
}

std::wstring VerdictText(TRunKind kind, int hits, int unexamined) {
    std::wstring verdict;
    if (kind == TRunKind::Detection) {
        // The explicit std::wstring is needed because two wchar_t arrays cannot be joined with +.
        verdict = hits == 0 ? std::wstring(L"Analyse terminée.\r") + kNothingFound
                            : L"Analyse terminée.\rVotre PC est contaminé par le virus Blackmal.\r"
                              L"Utilisez la fonction de nettoyage pour supprimer le virus.";
    } else {
        // Only a cleaning with hits starts with line breaks.
        verdict =
            hits == 0 ? std::wstring(L"Nettoyage terminé.\r") + kNothingFound : L"\r\rNettoyage terminé.";
    }
    return verdict + UnexaminedLine(unexamined);
}

// Zero gives an empty text, so VerdictText appends the result untested; otherwise the leading "\r"
// puts it on its own line.
std::wstring UnexaminedLine(int unexamined) {
    if (unexamined == 0) {
        return L"";
    }
    // One file needs its own sentence because the verb changes with the noun.
    if (unexamined == 1) {
        return L"\r1 fichier n'a pas pu être analysé.";
    }
    return L"\r" + std::to_wstring(unexamined) + L" fichiers n'ont pas pu être analysés.";
}
