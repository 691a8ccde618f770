// What ScourwellCmd says of the copies a cleaning keeps, and of a quarantine it cannot
// use: the cleaning's lines, and the words /quarantaine and /restaurer: share.
#pragma once

#include <string>

#include "kept_cleaning_win.h"
#include "quarantine_folder_win.h"

inline constexpr wchar_t kWithoutCopiesLine[] =
    L"Nettoyage sans copie (/sans-copie) : les fichiers supprimés ne pourront pas être remis en place.";

// The line of a cleaning whose quarantine cannot be used: nothing will be removed.
std::wstring QuarantineRefusedText(const TQuarantineOpening& opening);
// Why the quarantine could not be opened, naming the step.
std::wstring QuarantineRefusalWords(const TQuarantineOpening& opening);
// The line of a copy removed at the start of a cleaning.
std::wstring CopyPrunedText(const std::string& id);
// What a cleaned hit adds about its copy, starting on a line of its own; nothing when no
// copy was to be kept.
std::wstring HitCopyText(const THitCopy& copy);
// An identifier (ASCII) as wide text.
std::wstring CopyIdText(const std::string& id);
// A path of the system's as an administrator reads it, without \\?\\, printed.
std::wstring Shown(const std::wstring& path);
