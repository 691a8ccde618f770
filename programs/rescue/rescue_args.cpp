/*
 * Turns the argument list into one of the TRescueCommand alternatives, in a single pass from left
 * to right followed by checks on the whole. Errors come back as a TRescueUsageError with its
 * reason in French; nothing is printed here.
 */
#include "rescue_args.h"

#include "quarantine_id.h"
#include "report_text.h"

TRescueCommand ParseRescueArgs(std::span<const std::string> args,
                               const std::filesystem::path& defaultSignatures) {
    TRescueArgs parsed;
    parsed.signatureFile = defaultSignatures;
    bool haveRoot = false;
    bool haveSignatures = false;
    bool optionsEnded = false;
    std::optional<std::string> restore;  // --restaurer's identifier
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an operand, and so is whatever follows "--", which lets a root begin with
        // a dash.
        const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (option && (arg == "--help" || arg == "-h")) {
            // Returns at once, so later arguments are not checked, whereas a mistake before it has
            // already been reported.
            return TRescueHelp{};
        }
        if (option && arg == "--version") {
            return TRescueVersion{defaultSignatures};
        }
        if (option && arg == "--") {
            optionsEnded = true;
        } else if (option && arg == "--clean") {
            parsed.clean = true;
        } else if (option && arg == "--sans-copie") {
            parsed.keepCopies = false;
        } else if (option && arg == "--degats") {
            parsed.damage = true;
        } else if (option && arg == "--restaurer") {
            if (restore || i + 1 == args.size()) {
                return TRescueUsageError{"--restaurer attend un seul ID"};
            }
            // The next argument is consumed whatever it looks like. `arg` still refers to the
            // option, so the identifier is read through args[i].
            if (!IsQuarantineId(args[++i])) {
                return TRescueUsageError{"« " + ReportText(args[i]) +
                                         " » n'est pas l'identifiant d'une copie (AAAAMMJJ-HHMMSS-xxxxxxxx)"};
            }
            restore = args[i];
        } else if (option && arg == "--signatures") {
            if (haveSignatures || i + 1 == args.size()) {
                return TRescueUsageError{"--signatures attend un seul FICHIER"};
            }
            parsed.signatureFile = args[++i];
            haveSignatures = true;
        } else if (option) {
            return TRescueUsageError{"option inconnue « " + ReportText(arg) + " »"};
        } else if (haveRoot) {
            return TRescueUsageError{"une seule RACINE_WINDOWS, pas aussi « " + ReportText(arg) + " »"};
        } else {
            parsed.root = arg;
            haveRoot = true;
        }
    }
    if (!haveRoot) {
        return TRescueUsageError{"RACINE_WINDOWS manque"};
    }
    // Checked after the loop so that the order of options does not matter. haveSignatures is
    // needed because signatureFile holds the default even when the option was not given.
    if (restore && (parsed.clean || parsed.damage || !parsed.keepCopies || haveSignatures)) {
        return TRescueUsageError{"--restaurer ne va avec aucune autre option"};
    }
    if (restore) {
        return TRestoreArgs{*restore, parsed.root};
    }
    return parsed;
}
