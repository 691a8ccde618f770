/*
 * Turns the counts of a finished console run into an exit code and into French text. RunExitCode
 * and SummaryText read the same tally, one for the calling script and one for the person reading
 * the output. ExitCodeMeaning words a code, and HelpText calls it for its table, so that the help
 * follows a change of wording by itself. Nothing here prints or keeps state: the caller gets a
 * number or a string.
 */
#include "console_report.h"

#include <algorithm>

namespace {

std::wstring Line(const wchar_t* label, int count) {
    return std::wstring(label) + L" : " + std::to_wstring(count) + L"\n";
}

}  // namespace

int RunExitCode(bool clean, const TConsoleTally& tally) {
    // Tested before the counts, which say nothing about infection when no signatures were loaded.
    if (!tally.signaturesLoaded) {
        return kExitNotChecked;
    }
    const TSweepTally& sweep = tally.sweep;
    int code = sweep.hits > 0 ? kExitFound : kExitNothingFound;
    if (sweep.unexamined > 0 || sweep.passedOver > 0 || tally.foldersMissing > 0) {
        // Only raises the code: 3 hits and 1 unread file give 2, not 1. The template argument is
        // needed because `code` is an int and the constant an enum.
        code = std::max<int>(code, kExitNotChecked);
    }
    // Comes last because 3 outranks what was set above. Cleaning 5 hits with 4 erased gives 3;
    // with all 5 erased the code stays 1, so a successful cleaning still differs from a run that
    // found nothing.
    if (clean && tally.erased < sweep.hits) {
        code = kExitRemains;
    }
    return code;
}

std::wstring ExitCodeMeaning(int code) {
    std::wstring meaning;
    // The journal bit is masked off first: 10 (8 + 2) is worded as 2 and gains its ending after
    // the switch. Code 4 has no case of its own and falls to the default.
    switch (code & ~kExitNoJournal) {
        case kExitNothingFound:
            meaning = L"aucun fichier infecté, tout a été analysé";
            break;
        case kExitFound:
            meaning = L"fichiers infectés trouvés (détection) ou tous supprimés (nettoyage)";
            break;
        case kExitNotChecked:
            meaning =
                L"vérification impossible ou incomplète (signatures non chargées, fichiers ou dossiers non "
                L"lus)";
            break;
        case kExitRemains:
            meaning = L"il reste au moins un fichier infecté";
            break;
        default:
            meaning = L"ligne de commande incorrecte, rien n'a été fait";
            break;
    }
    if ((code & kExitNoJournal) != 0) {
        meaning += L", et le journal n'a pas pu être écrit";
    }
    return meaning;
}

std::wstring SummaryText(bool clean, const TConsoleTally& tally) {
    const TSweepTally& sweep = tally.sweep;
    const int remaining = clean ? sweep.hits - tally.erased : sweep.hits;
    std::wstring text = L"Résumé :\n";
    text += Line(L"Fichiers examinés", sweep.files);
    text += Line(L"Fichiers infectés trouvés", sweep.hits);
    if (clean) {
        text += Line(L"Fichiers infectés supprimés", tally.erased);
        text += Line(L"Valeurs de démarrage supprimées", tally.valuesRemoved);
    }
    text += Line(L"Fichiers non lus", sweep.unexamined);
    // Shown only when there is something to tell, unlike the unread files, whose line appears even
    // at 0.
    if (tally.foldersMissing > 0) {
        text += Line(L"Dossiers introuvables", tally.foldersMissing);
    }
    text += Line(L"Fichiers infectés restants", remaining);
    return text;
}

std::wstring HelpText() {
    std::wstring text =
        L"ScourwellCmd : recherche et supprime le virus Blackmal.E, sans fenêtre ni question,\n"
        L"pour les scripts de démarrage et les outils de déploiement.\n"
        L"\n"
        L"ScourwellCmd [/nettoyer] [/journal:FICHIER] [/dossier:CHEMIN]...\n"
        L"ScourwellCmd /bilan:DOSSIER\n"
        L"\n"
        L"  (sans commutateur)  Détection seule : analyse les dossiers system, system32, Windows\n"
        L"                      et temporaire, et, pour un administrateur ou SYSTEM, le dossier\n"
        L"                      temporaire de chaque profil d'utilisateur ; ne change rien.\n"
        L"  /nettoyer           Supprime chaque fichier infecté et la valeur de démarrage qui le\n"
        L"                      lance (clé Run de la machine, vues 32 et 64 bits).\n"
        L"  /dossier:CHEMIN     Analyse aussi ce dossier et ses sous-dossiers (un partage) ; le\n"
        L"                      nettoyage y supprime les fichiers, sans toucher au registre.\n"
        L"  /journal:FICHIER    Ajoute au fichier le compte rendu de l'analyse (machine, compte,\n"
        L"                      date, version, empreinte des signatures, résultats).\n"
        L"  /bilan:DOSSIER      Lit les journaux du dossier et écrit une ligne CSV par machine.\n"
        L"  /?                  Cette aide.\n"
        L"\n"
        L"Codes de sortie (le plus élevé de 0 à 3 qui s'applique) :\n";
    // 8 stays out of this list: ExitCodeMeaning would mask it to 0 and describe a clean run
    // without a journal. Its line is added by hand below.
    for (const int code : {kExitNothingFound, kExitFound, kExitNotChecked, kExitRemains, kExitCommandLine}) {
        text += L"  " + std::to_wstring(code) + L"  " + ExitCodeMeaning(code) + L"\n";
    }
    text += L"  +8 le journal n'a pas pu être écrit (ajouté au code)\n";
    return text;
}
