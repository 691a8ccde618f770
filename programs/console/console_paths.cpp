/*
 * Judges path values by their text alone, without opening anything, and explains each refusal in
 * French. IsPathText is the broad test, for characters that no path can hold. IsJournalPath is the
 * narrower one: it reduces the long forms to a drive or share path, cuts that into components,
 * then looks at the last one as the file and at all of them for endings that Windows drops. It
 * does not repeat the character test, so callers run IsPathText first.
 */
#include "console_paths.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ascii_case.h"
#include "printable_text.h"

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Empty parts are kept, and callers rely on it: "logs\" gives "logs" and "", and an empty text
// gives one empty part. An empty last part is how a folder is recognised.
std::vector<std::wstring_view> Components(std::wstring_view path) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Windows opens a device whatever folder and extension the name is given with.
bool NamesDevice(std::wstring_view name) {
    // Only the text before the first dot counts, less its trailing blanks: "aux .old.log" becomes
    // "AUX".
    std::wstring base = AsciiUpper(name.substr(0, name.find(L'.')));
    while (!base.empty() && base.back() == L' ') {
        base.pop_back();
    }
    static const std::array<std::wstring_view, 6> kDevices = {L"CON", L"PRN",    L"AUX",
                                                              L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end()) {
        return true;
    }
    const bool port = base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT"));
    const wchar_t digit = port ? base[3] : L'\0';
    // The superscript digits 1, 2 and 3 are accepted by Windows as port numbers too. "COM10" has
    // five characters and is an ordinary name.
    return port && ((digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
                    digit == L'\u00B3');
}

}  // namespace

bool IsPathText(std::wstring_view value, std::wstring& why) {
    std::wstring_view rest = value;
    // The prefix is taken off first because its own question mark would be refused below.
    if (rest.starts_with(kLongPrefix)) {
        rest.remove_prefix(kLongPrefix.size());
    }
    for (const wchar_t c : rest) {
        if (c < 0x20 || std::wstring_view(L"\"<>|*?").find(c) != std::wstring_view::npos) {
            const std::wstring shown =
                c < 0x20 ? L"un caractère de contrôle" : L"le caractère " + std::wstring(1, c);
            why = L"« " + PrintedName(value) + L" » contient " + shown +
                  L", qu'aucun chemin Windows ne peut contenir (un guillemet après une barre oblique "
                  L"inverse "
                  L"finale ? Écrivez C:\\dossier sans la barre finale).";
            return false;
        }
    }
    return true;
}

bool IsJournalPath(std::wstring_view path, std::wstring& why) {
    const std::wstring shown = L"Le journal « " + PrintedName(path) + L" » ";
    if (path.starts_with(kDevicePrefix)) {
        why = shown + L"désigne un périphérique, pas un fichier.";
        return false;
    }
    std::wstring_view rest = path;
    // Declared out here because `rest`, and later `parts`, are views into it; it must live until
    // the function ends.
    std::wstring share;  // \\?\UNC\serveur\... as \\serveur\...
    if (rest.starts_with(kLongPrefix)) {
        rest.remove_prefix(kLongPrefix.size());
        if (AsciiUpper(rest.substr(0, 4)) == L"UNC\\") {
            share = L"\\\\" + std::wstring(rest.substr(4));
            rest = share;
        }
    }
    std::vector<std::wstring_view> parts;
    const bool fromDrive = rest.size() >= 3 && IsLetter(rest[0]) && rest[1] == L':' && IsSeparator(rest[2]);
    const bool fromShare = rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1]);
    if (fromDrive) {
        parts = Components(rest.substr(3));
    } else if (fromShare) {
        parts = Components(rest.substr(2));
        // The server and the share, then at least the file.
        if (parts.size() < 3 || parts[0].empty() || parts[1].empty()) {
            why = shown + L"n'est pas un chemin de partage complet (\\\\serveur\\partage\\fichier).";
            return false;
        }
    } else {
        why = shown +
              L"n'est pas un chemin complet : donnez-le depuis la racine d'un disque (C:\\...) ou "
              L"d'un partage (\\\\serveur\\partage\\...).";
        return false;
    }
    if (parts.empty() || parts.back().empty()) {
        why = shown + L"désigne un dossier : ajoutez le nom du fichier.";
        return false;
    }
    for (const std::wstring_view part : parts) {
        // These end in a dot but are steps in the path, not names that Windows would shorten.
        if (part == L"." || part == L"..") {
            continue;
        }
        if (part.ends_with(L'.') || part.ends_with(L' ')) {
            why = shown + L"a un nom qui finit par un point ou une espace, que Windows retire sans le dire.";
            return false;
        }
    }
    if (NamesDevice(parts.back())) {
        why = shown + L"désigne un périphérique (" + PrintedName(parts.back()) + L"), pas un fichier.";
        return false;
    }
    return true;
}
