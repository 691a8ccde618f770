/*
 * Turns the command line into a filled TConsoleOptions or one French sentence of refusal, stopping
 * at the first fault. Each argument is split into an upper-cased name and an optional value, then
 * checked in a fixed order: is it a switch, does it have a value exactly when it needs one, can a
 * path hold that value, and does its own rule accept it. Rules about switches that exclude or need
 * each other wait until every argument is read, so the order in which they are typed does not
 * matter. Nothing here touches the disk.
 */
#include "console_options.h"

#include "ascii_case.h"
#include "console_paths.h"
#include "printable_text.h"
#include "quarantine_id.h"

namespace {

struct TSwitch {
    std::wstring name;  // upper-cased
    // nullopt when there was no separator, empty when nothing followed it: "/journal" and
    // "/journal:" differ here, though both are refused later.
    std::optional<std::wstring> value;
};

// The switch an argument holds, or nullopt when it is no switch at all.
std::optional<TSwitch> SwitchOf(const std::wstring& argument) {
    std::wstring_view rest = argument;
    bool dashed = false;
    // Two dashes are tried before one; otherwise the second dash would stay in the name and no
    // switch would match.
    if (rest.starts_with(L"--")) {
        rest.remove_prefix(2);
        dashed = true;
    } else if (rest.starts_with(L"-")) {
        rest.remove_prefix(1);
        dashed = true;
    } else if (rest.starts_with(L"/")) {
        rest.remove_prefix(1);
    } else {
        return std::nullopt;
    }
    const std::size_t colon = rest.find(L':');
    // An equals sign separates only in the dashed forms, so "/journal=C:\a.txt" splits at the
    // colon, gives the name "JOURNAL=C" and is refused as unknown.
    const std::size_t equals = dashed ? rest.find(L'=') : std::wstring_view::npos;
    // The first separator wins, and npos, being the largest value, loses to any real position. In
    // "-journal=C:\a.txt" the equals sign is at 7 and the colon at 9, so the value is "C:\a.txt"
    // with its own colon kept.
    const std::size_t split = std::min(colon, equals);
    TSwitch found{AsciiUpper(rest.substr(0, split)), std::nullopt};
    if (split != std::wstring_view::npos) {
        found.value = std::wstring(rest.substr(split + 1));
    }
    return found;
}

// 64 hexadecimal digits in lower case, or nullopt; blanks between them are dropped.
std::optional<std::wstring> Fingerprint(const std::wstring& given) {
    std::wstring digits;
    for (const wchar_t c : given) {
        if (c == L' ') {
            continue;
        }
        if ((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f')) {
            digits += c;
        } else if (c >= L'A' && c <= L'F') {
            digits += static_cast<wchar_t>(c - L'A' + L'a');
        } else {
            return std::nullopt;
        }
    }
    // The length is checked after blanks are dropped, so 32 pairs separated by blanks still count
    // as 64 digits.
    return digits.size() == 64 ? std::optional(digits) : std::nullopt;
}

}  // namespace

std::variant<TConsoleOptions, TConsoleUsageError> ParseConsoleOptions(
    std::span<const std::wstring> arguments) {
    TConsoleOptions options;
    for (const std::wstring& argument : arguments) {
        const std::optional<TSwitch> given = SwitchOf(argument);
        if (!given) {
            return TConsoleUsageError{L"Argument inattendu : " + PrintedName(argument) +
                                      L" (ScourwellCmd /? donne l'aide)."};
        }
        // A new switch that takes a value must be added to one of these two tests as well as to
        // the chain below; otherwise its value is refused before the chain is reached.
        const bool isPath = given->name == L"JOURNAL" || given->name == L"DOSSIER" ||
                            given->name == L"BILAN" || given->name == L"VERS";
        const bool valued = isPath || given->name == L"EMPREINTE" || given->name == L"RESTAURER";
        if (valued && (!given->value || given->value->empty())) {
            return TConsoleUsageError{L"Il manque la valeur de " + PrintedName(argument) +
                                      L" : écrivez-la juste après le deux-points."};
        }
        if (!valued && given->value) {
            return TConsoleUsageError{L"Le commutateur " + PrintedName(argument) +
                                      L" ne prend pas de valeur."};
        }
        // Checked before the switch's own rule, so a swallowed quote gets the message that
        // explains it. Typing /dossier:"C:\a\" /nettoyer arrives as one argument, because the
        // backslash escapes the closing quote.
        if (isPath) {
            if (std::wstring why; !IsPathText(*given->value, why)) {
                return TConsoleUsageError{why};
            }
        }
        if (given->name == L"?" || given->name == L"H" || given->name == L"AIDE") {
            options.help = true;
        } else if (given->name == L"NETTOYER") {
            options.clean = true;
        } else if (given->name == L"DEGATS") {
            options.damage = true;
        } else if (given->name == L"JOURNAL") {
            if (options.journal) {
                return TConsoleUsageError{L"Un seul /journal: est permis."};
            }
            if (std::wstring why; !IsJournalPath(*given->value, why)) {
                return TConsoleUsageError{why};
            }
            options.journal = given->value;
        } else if (given->name == L"DOSSIER") {
            options.folders.push_back(*given->value);
        } else if (given->name == L"EMPREINTE") {
            if (options.fingerprint) {
                return TConsoleUsageError{L"Une seule /empreinte: est permise."};
            }
            // Kept in lower case whatever was typed, since the fingerprints are later compared as
            // plain text.
            options.fingerprint = Fingerprint(*given->value);
            if (!options.fingerprint) {
                return TConsoleUsageError{
                    L"/empreinte: attend l'empreinte SHA-256 du fichier de signatures, 64 chiffres "
                    L"hexadécimaux (certutil -hashfile sf.dat SHA256) : " +
                    PrintedName(*given->value)};
            }
        } else if (given->name == L"SANS-COPIE") {
            options.withoutCopies = true;
        } else if (given->name == L"QUARANTAINE") {
            options.listCopies = true;
        } else if (given->name == L"RESTAURER") {
            if (options.restore) {
                return TConsoleUsageError{L"Un seul /restaurer: est permis."};
            }
            if (!IsQuarantineId(*given->value)) {
                return TConsoleUsageError{
                    L"/restaurer: attend l'identifiant d'une copie, tel que /quarantaine le donne "
                    L"(AAAAMMJJ-HHMMSS-xxxxxxxx) : " +
                    PrintedName(*given->value)};
            }
            options.restore = given->value;
        } else if (given->name == L"VERS") {
            if (options.restoreInto) {
                return TConsoleUsageError{L"Un seul /vers: est permis."};
            }
            options.restoreInto = given->value;
        } else if (given->name == L"BILAN") {
            if (options.summary) {
                return TConsoleUsageError{L"Un seul /bilan: est permis."};
            }
            options.summary = given->value;
        } else {
            return TConsoleUsageError{L"Commutateur inconnu : " + PrintedName(argument) +
                                      L" (ScourwellCmd /? donne l'aide)."};
        }
    }
    // Counts arguments, not distinct switches, so even "/? /?" is refused.
    if (options.help && arguments.size() > 1) {
        return TConsoleUsageError{L"/? s'emploie seul : il affiche l'aide et ne fait rien d'autre."};
    }
    // /sans-copie is missing from this list because /nettoyer is already excluded here: with
    // /bilan: it falls to the last check, which refuses it for want of /nettoyer.
    if (options.summary && (options.clean || options.damage || !options.folders.empty() ||
                            options.fingerprint || options.journal)) {
        return TConsoleUsageError{
            L"/bilan: lit des journaux et n'analyse rien : il ne va pas avec /nettoyer, /degats, /dossier:, "
            L"/empreinte: ni /journal:."};
    }
    const bool quarantine = options.listCopies || options.restore;
    if (options.restoreInto && !options.restore) {
        return TConsoleUsageError{L"/vers: s'emploie avec /restaurer: seulement."};
    }
    if (options.listCopies && options.restore) {
        return TConsoleUsageError{L"/quarantaine et /restaurer: s'emploient l'un sans l'autre."};
    }
    // /journal: is left out on purpose of the refusal: putting a copy back can be recorded.
    // /bilan: with either quarantine switch is refused here, not in the check above.
    if (quarantine && (options.clean || options.damage || !options.folders.empty() || options.fingerprint ||
                       options.summary || options.withoutCopies)) {
        return TConsoleUsageError{
            L"/quarantaine et /restaurer: n'analysent rien : ils ne vont pas avec /nettoyer, /sans-copie, "
            L"/degats, /dossier:, /empreinte: ni /bilan:."};
    }
    if (options.withoutCopies && !options.clean) {
        return TConsoleUsageError{L"/sans-copie s'emploie avec /nettoyer seulement."};
    }
    return options;
}
