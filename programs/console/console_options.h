// ScourwellCmd's command line: French switch names in the Windows form (/nettoyer),
// also written -nettoyer or --nettoyer; a switch's value follows a colon (or, in the
// dashed forms, an equals sign). Switch names are read without regard to case.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

struct TConsoleOptions {
    bool clean = false;                   // /nettoyer
    bool help = false;                    // /?
    bool damage = false;                  // /degats: the documents the worm destroyed, on every fixed drive
    std::optional<std::wstring> journal;  // /journal:FICHIER
    std::vector<std::wstring> folders;    // /dossier:CHEMIN, in the order given
    std::optional<std::wstring> summary;  // /bilan:DOSSIER
    // /empreinte:SHA256, the signature file the administrator vouches for: 64
    // hexadecimal digits, lower case (blanks, as older certutil writes them, removed).
    std::optional<std::wstring> fingerprint;
    bool withoutCopies = false;               // /sans-copie: a cleaning keeps no copy of what it erases
    bool listCopies = false;                  // /quarantaine: the copies kept, listed
    std::optional<std::wstring> restore;      // /restaurer:ID, an identifier (quarantine_id.h)
    std::optional<std::wstring> restoreInto;  // /vers:DOSSIER, with /restaurer: only
};

// A command line ScourwellCmd refuses: the French sentence that says what is wrong.
struct TConsoleUsageError {
    std::wstring reason;
};

// The options, or what is wrong with the command line. Path values are refused when no
// Windows path can hold them (a quote that swallowed the next switch), the journal when
// it is not a whole path to a file; /? goes alone.
std::variant<TConsoleOptions, TConsoleUsageError> ParseConsoleOptions(
    std::span<const std::wstring> arguments);
