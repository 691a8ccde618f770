/*
 * Decides how far the signature file is trusted and words the results of a run. TrustOf compares
 * fingerprints; its verdict, kept in the tally, then weighs on both the exit code and the summary.
 * RunOutcome translates the tally for the exit-code rules, which are kept elsewhere, and
 * SummaryText prints the same tally for people, so a new counter usually concerns both. The
 * functions build strings or values only: the caller prints them.
 */
#include "console_report.h"

namespace {

// Each count goes on its own line as "label : 3", with the final newline included, so the pieces
// of the summary can simply be appended to one another.
std::wstring Line(const wchar_t* label, int count) {
    return std::wstring(label) + L" : " + std::to_wstring(count) + L"\n";
}

}  // namespace

// Compares text exactly, so all three fingerprints must be in the same case; the one from the
// command line is already in lower case.
TSignatureTrust TrustOf(const std::optional<std::wstring>& fingerprint, std::wstring_view shipped,
                        const std::optional<std::wstring>& vouched) {
    if (!fingerprint) {
        return TSignatureTrust::Unread;
    }
    if (vouched) {
        // A fingerprint given by the administrator replaces the shipped one instead of adding to
        // it: with /empreinte: naming another file, even the shipped sf.dat is Unknown.
        return *fingerprint == *vouched ? TSignatureTrust::Vouched : TSignatureTrust::Unknown;
    }
    return *fingerprint == shipped ? TSignatureTrust::Shipped : TSignatureTrust::Unknown;
}

namespace {

// Both fingerprints, and how to vouch for a file of one's own.
std::wstring FingerprintLines(const std::wstring& fingerprint, std::wstring_view shipped,
                              const std::optional<std::wstring>& vouched) {
    // Shows the fingerprint that TrustOf really compared with, by the same choice: the given one
    // when there is one, otherwise the shipped one.
    const std::wstring expected =
        vouched ? L"celle donnée par /empreinte: est " + *vouched
                : L"celle du sf.dat livré avec le programme est " + std::wstring(shipped);
    return L"Son empreinte SHA-256 est " + fingerprint + L" ;\n" + expected +
           L".\nPour un fichier de signatures à vous, donnez son empreinte avec /empreinte:.\n";
}

}  // namespace

// For a cleaning that was turned down. It says that nothing was deleted, so it suits only a run
// stopped before the first removal.
std::wstring RefusalText(const std::wstring& fingerprint, std::wstring_view shipped,
                         const std::optional<std::wstring>& vouched) {
    return L"Nettoyage refusé : le fichier de signatures sf.dat n'est pas celui attendu, rien n'a été "
           L"supprimé.\n" +
           FingerprintLines(fingerprint, shipped, vouched);
}

// The counterpart for a run that only detects. There the danger is not a wrong deletion but an
// infected file that goes unnoticed, hence the different opening over the same fingerprint lines.
std::wstring UnvouchedDetectionText(const std::wstring& fingerprint, std::wstring_view shipped,
                                    const std::optional<std::wstring>& vouched) {
    return L"Vérification impossible : le fichier de signatures sf.dat n'est pas celui attendu, un fichier "
           L"infecté peut ne pas être reconnu.\n" +
           FingerprintLines(fingerprint, shipped, vouched);
}

// The fields are named one by one so that each counter's role in the exit code can be read here;
// the weighing itself is left to CleanerOutcomeOf.
TCleanerOutcome RunOutcome(bool clean, const TConsoleTally& tally) {
    return CleanerOutcomeOf({.clean = clean,
                             .ran = tally.signaturesLoaded && !tally.cleaningRefused && !tally.failure,
                             .signaturesVouched = tally.trust != TSignatureTrust::Unknown,
                             .sweep = tally.sweep,
                             .erased = tally.erased,
                             .otherUnchecked = tally.foldersMissing,
                             .damage = tally.damage});
}

int RunExitCode(bool clean, const TConsoleTally& tally) {
    return CleanerExitCode(RunOutcome(clean, tally));
}

// Three kinds of run share this text: one broken off by an error, which gets a short form, one
// whose cleaning was refused, and a finished one. The last two go through the same counters.
std::wstring SummaryText(bool clean, const TConsoleTally& tally) {
    std::wstring text = L"Résumé :\n";
    if (tally.failure) {
        // Whatever was counted before the error is not the run's count; what was removed
        // before it is gone all the same.
        text += L"Exécution interrompue par une erreur imprévue : " + *tally.failure + L"\n";
        // Detection removes nothing, so these two lines would have no meaning without /nettoyer.
        if (clean) {
            text += Line(L"Fichiers infectés supprimés avant l'erreur", tally.erased);
            text += Line(L"Valeurs de démarrage supprimées avant l'erreur", tally.valuesRemoved);
        }
        return text;
    }
    // Refusal is tested first because a refused cleaning may also have Unknown trust, and one line
    // about the signature file is enough.
    if (tally.cleaningRefused) {
        text += L"Nettoyage refusé : fichier de signatures non reconnu, rien n'a été analysé ni supprimé\n";
    } else if (tally.trust == TSignatureTrust::Unknown) {
        text += L"Fichier de signatures : pas celui livré avec le programme ni celui de /empreinte:\n";
    }
    const TSweepTally& sweep = tally.sweep;
    // What is still on the disk: 5 files found and 3 erased leave 2. Detection erases nothing, so
    // there all 5 remain.
    const int remaining = clean ? sweep.hits - tally.erased : sweep.hits;
    text += Line(L"Fichiers examinés", sweep.files);
    text += Line(L"Fichiers infectés trouvés", sweep.hits);
    if (clean) {
        text += Line(L"Fichiers infectés supprimés", tally.erased);
        text += Line(L"Valeurs de démarrage supprimées", tally.valuesRemoved);
    }
    text += Line(L"Fichiers non lus", sweep.unexamined);
    // From here on, the counts of folders left out appear only when they are not zero, while the
    // main counts are printed even at 0. A reader can thus tell "none found" from "not looked at".
    if (sweep.passedOver > 0) {
        text += Line(L"Dossiers non analysés (un lien a pris leur place)", sweep.passedOver);
    }
    if (sweep.links > 0) {
        text += Line(L"Dossiers non parcourus (liens)", sweep.links);
    }
    if (sweep.unlisted > 0) {
        text += Line(L"Dossiers illisibles", sweep.unlisted);
    }
    if (tally.foldersMissing > 0) {
        text += Line(L"Dossiers introuvables", tally.foldersMissing);
    }
    text += Line(L"Fichiers infectés restants", remaining);
    // Present only when the search for destroyed documents was made. Its total is printed even at
    // 0, since that is an answer too.
    if (tally.damage) {
        text += Line(L"Documents détruits par le virus", tally.damage->destroyed);
        // Kept apart from the sweep's own count of unreadable folders: the two searches cover
        // different places, and a folder may be missed by both.
        if (tally.damage->unlisted > 0) {
            text += Line(L"Dossiers non parcourus (documents détruits)", tally.damage->unlisted);
        }
        if (tally.damage->unread > 0) {
            text += Line(L"Fichiers non lus (documents détruits)", tally.damage->unread);
        }
    }
    return text;
}

// The text is one run of adjacent literals joined by the compiler, with the exit-code table added
// at the end from its own function, so codes are changed there and not here. The switches must be
// kept in step by hand with ParseConsoleOptions, including which ones go together in the usage
// lines. Lines are broken by hand and descriptions start in one column, so an edit has to keep
// both.
std::wstring HelpText() {
    return L"ScourwellCmd : recherche et supprime le virus Blackmal.E, sans fenêtre ni question,\n"
           L"pour les scripts de démarrage et les outils de déploiement.\n"
           L"\n"
           L"ScourwellCmd [/nettoyer] [/degats] [/empreinte:SHA256] [/journal:FICHIER] [/dossier:CHEMIN]...\n"
           L"ScourwellCmd /bilan:DOSSIER\n"
           L"ScourwellCmd /quarantaine\n"
           L"ScourwellCmd /restaurer:ID [/vers:DOSSIER] [/journal:FICHIER]\n"
           L"ScourwellCmd /?\n"
           L"\n"
           L"  (sans commutateur)  Détection seule : analyse les dossiers system, system32, Windows\n"
           L"                      et temporaire, et, pour un administrateur ou SYSTEM, le dossier\n"
           L"                      temporaire de chaque profil d'utilisateur ; ne change rien.\n"
           L"  /nettoyer           Supprime chaque fichier infecté et la valeur de démarrage qui le\n"
           L"                      lance (clé Run de la machine, vues 32 et 64 bits). Seulement avec\n"
           L"                      le sf.dat livré avec le programme, ou celui de /empreinte:.\n"
           L"                      Chaque fichier est d'abord copié, brouillé, avec ses valeurs, dans\n"
           L"                      %ProgramData%\\Brindlecove\\Scourwell\\Quarantaine ; sans copie\n"
           L"                      possible, il reste en place (code 3).\n"
           L"  /sans-copie         Avec /nettoyer : supprime sans garder de copie.\n"
           L"  /empreinte:SHA256   L'empreinte SHA-256 de votre propre sf.dat (certutil -hashfile\n"
           L"                      sf.dat SHA256, ou Get-FileHash) : le nettoyage l'accepte.\n"
           L"  /dossier:CHEMIN     Analyse aussi ce dossier et ses sous-dossiers (un partage) ; le\n"
           L"                      nettoyage y supprime les fichiers, sans toucher au registre.\n"
           L"  /degats             Cherche aussi, sur chaque disque fixe et dans les dossiers de\n"
           L"                      /dossier:, les documents que le virus a détruits (remplacés par\n"
           L"                      « DATA Error [47 0F 94 93 F4 K5] ») et les nomme, sans rien changer :\n"
           L"                      à restaurer d'une sauvegarde ou des versions précédentes.\n"
           L"  /journal:FICHIER    Ajoute au fichier (chemin complet : C:\\... ou \\\\serveur\\...) le\n"
           L"                      compte rendu de l'analyse (machine, compte, date, version,\n"
           L"                      empreinte des signatures, résultats).\n"
           L"  /bilan:DOSSIER      Lit les journaux du dossier et écrit un tableau CSV (UTF-8, « ; »),\n"
           L"                      une ligne par machine : ScourwellCmd /bilan:D:\\journaux > bilan.csv\n"
           L"  /quarantaine        Liste les copies gardées : identifiant, date, signature, taille,\n"
           L"                      chemin d'origine et valeurs de démarrage.\n"
           L"  /restaurer:ID       Remet le fichier à sa place, avec ses dates et attributs, et ses\n"
           L"                      valeurs de démarrage, sans jamais remplacer ce qui s'y trouve,\n"
           L"                      puis retire la copie (code 2 si une partie n'est pas remise).\n"
           L"  /vers:DOSSIER       Avec /restaurer: : écrit le fichier, pour analyse, dans le dossier\n"
           L"                      (nommé ID_NOM), sans valeur de démarrage ; la copie reste.\n"
           L"  /?                  Cette aide (seul).\n"
           L"\n" +
           ExitCodeTableText(TCleaner::Console);
}
