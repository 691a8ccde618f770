// What ScourwellCmd says after a run and the exit code a deployment system counts.
#pragma once

#include <optional>
#include <string>

#include "damage_walk.h"
#include "sweep.h"

// The exit codes. Of 0 to 3 a run gives the highest that applies; 4 stands alone; 8 is
// added when the journal could not be written. kExitCodeTable says each in French.
enum TConsoleExit : int {
    kExitNothingFound = 0,  // every file read, none infected
    kExitFound = 1,         // detection: infected files found; cleaning: all erased
    kExitNotChecked = 2,    // signatures not loaded or not vouched for, something not read
    kExitRemains = 3,       // cleaning: an infected file could not be erased
    kExitCommandLine = 4,   // the command line is wrong; nothing was done
    kExitNoJournal = 8,     // added: the journal could not be written
};

// Whether the signature file is one the administrator vouched for.
enum class TSignatureTrust {
    Shipped,  // the sf.dat this build ships (its SHA-256 is written into the program)
    Vouched,  // the one whose SHA-256 /empreinte: gives
    Unknown,  // neither: a cleaning is refused, a detection says so
    Unread,   // it could not be read: there is nothing to run
};

// The trust a run gives the signature file whose SHA-256 is `fingerprint` (nullopt: it
// could not be read, Unread); `shipped` is this build's, `vouched` the one /empreinte: gives.
TSignatureTrust TrustOf(const std::optional<std::wstring>& fingerprint, std::wstring_view shipped,
                        const std::optional<std::wstring>& vouched);
// The line that refuses a cleaning, giving both fingerprints.
std::wstring RefusalText(const std::wstring& fingerprint, std::wstring_view shipped,
                         const std::optional<std::wstring>& vouched);

// What one run of the console cleaner counted.
struct TConsoleTally {
    bool signaturesLoaded = false;
    TSignatureTrust trust = TSignatureTrust::Shipped;
    bool cleaningRefused = false;         // the signature file is not vouched for
    std::optional<std::wstring> failure;  // an error no run expects ended this one
    TSweepTally sweep;
    int erased = 0;          // infected files erased
    int valuesRemoved = 0;   // start-up values deleted
    int foldersMissing = 0;  // /dossier: folders that could not be opened
    // With /degats: the walk for the documents the worm destroyed. It changes no exit code.
    std::optional<TDamageTally> damage;
};

// One row of the exit code table: "0", "+8"...
struct TExitCodeRow {
    const wchar_t* code;
    const wchar_t* meaning;
};
inline constexpr TExitCodeRow kExitCodeTable[] = {
    {L"0", L"aucun fichier infecté, tout a été analysé"},
    {L"1", L"fichiers infectés trouvés (détection) ou tous supprimés (nettoyage)"},
    {L"2",
     L"vérification impossible ou incomplète (sf.dat absent ou endommagé, nettoyage refusé car sf.dat "
     L"n'est ni celui livré ni celui de /empreinte:, fichier, dossier ou journal non lu, erreur imprévue)"},
    {L"3", L"il reste au moins un fichier infecté"},
    {L"4", L"ligne de commande incorrecte, rien n'a été fait"},
    {L"+8", L"le journal n'a pas pu être écrit (ajouté au code)"},
};
inline constexpr wchar_t kExitCodePrecedence[] =
    L"De 0 à 3, le plus élevé qui s'applique ; 4 seul ; 8 s'ajoute au code. Les documents "
    L"détruits que /degats trouve ne changent pas le code.";

// The run's code without the journal: a run that could not check everything never
// says "nothing found", and an infected file left in place outweighs everything.
int RunExitCode(bool clean, const TConsoleTally& tally);
// "aucun fichier infecté..." and so on, for the summary: the table's row, with the
// journal's row added for 8 and up.
std::wstring ExitCodeMeaning(int code);
// The table as /? prints it, and as programs/console/README.md and LISEZMOI show it.
std::wstring ExitCodeTableText();
// The summary lines after the run's own report, each ending in a line break.
std::wstring SummaryText(bool clean, const TConsoleTally& tally);
// The text /? prints.
std::wstring HelpText();
