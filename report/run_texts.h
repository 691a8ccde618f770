// The French texts of a run's report, as the window program's status area and the
// console show them. Line breaks are lone carriage returns, as the program writes them;
// the status area shows each as a line break. Every name in them is printed by
// PrintedName (text/printable_text.h): whatever it holds, it stays within its line.
#pragma once

#include <string>
#include <string_view>

#include "sweep.h"

// The cleaning's outcome pieces after each hit's report line, one per erase outcome
// (TErase). The rescue tool, which writes each outcome on a line of its own and in its
// own brackets, uses their words too: kFileErased, kFileNameOnlyErased,
// kFileNotErasedHead (with its own reason or kNotTheFileScanned) and kAutorunRemovedWords.
inline constexpr wchar_t kFileErased[] = L"( fichier contaminé supprimé ";
// What the outcome of a file that could not be erased starts with; the reason follows.
inline constexpr wchar_t kFileNotErasedHead[] = L"( impossible de supprimer le fichier : ";
inline const std::wstring kFileNotErased =
    std::wstring(kFileNotErasedHead) +
    L"arrêter le process correspondant et supprimez le fichier manuellement ";
// The file had other names (hard links): this one is gone, its data stays under them.
inline constexpr wchar_t kFileNameOnlyErased[] =
    L"( nom du fichier contaminé supprimé, mais ses données restent sous un autre nom : supprimez-le "
    L"manuellement ";
// Why a name that no longer holds the file scanned is not erased (TErase::Replaced).
inline constexpr wchar_t kNotTheFileScanned[] =
    L"ce n'est plus le fichier analysé, il a été remplacé ou modifié depuis";
inline const std::wstring kFileReplacedNotErased =
    std::wstring(kFileNotErasedHead) + kNotTheFileScanned + L" ";
inline constexpr wchar_t kAutorunRemovedWords[] = L"clé autorun registry supprimée";
inline const std::wstring kAutorunRemoved = L"- " + std::wstring(kAutorunRemovedWords) + L") ";
inline constexpr wchar_t kAutorunNotRemoved[] = L" )";
inline constexpr wchar_t kHitEnd[] = L"\r\r";

// The report line's text for one infected file: "Virus NAME trouvé dans PATH".
std::wstring HitText(const std::wstring& virusName, const std::wstring& path);
// The console's line, without its line break, for a file or folder (ending in a
// backslash) left unread, and why: "Fichier non lu : PATH", "Dossier illisible : PATH"...
std::wstring NotReadText(const std::wstring& path, TUnread why);
// Shown instead of a verdict when the signatures cannot be loaded or hold none.
std::wstring LoadFailureText(TRunKind kind);
// The verdict that replaces the report after a walk (detection, or a cleaning that
// found nothing), or, for a cleaning that found files, what is appended under its
// report. Either ends with the count of files that could not be examined, if any.
std::wstring VerdictText(TRunKind kind, int hits, int unexamined);
// "" for 0, else "\r1 fichier n'a pas pu être analysé." or "\rN fichiers n'ont pas...".
std::wstring UnexaminedLine(int unexamined);
// The report line for a destroyed document at `path`, without its line break:
// "Document détruit par le virus : PATH", the path printed by PrintedName, with a word on
// an extension the payload does not seek.
std::wstring DamageLine(std::wstring_view path);
