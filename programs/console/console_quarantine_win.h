// ScourwellCmd and the machine's quarantine: what a cleaning says of the copies it
// keeps, /quarantaine (the copies listed) and /restaurer:ID (one put back, at its place
// or, with /vers:, into a folder for analysis).
#pragma once

#include <string>

#include "console_options.h"
#include "console_text.h"
#include "kept_cleaning_win.h"
#include "quarantine_folder_win.h"

inline constexpr wchar_t kWithoutCopiesLine[] =
    L"Nettoyage sans copie (/sans-copie) : les fichiers supprimés ne pourront pas être remis en place.";

// The line of a cleaning whose quarantine cannot be used: nothing will be removed.
std::wstring QuarantineRefusedText(const TQuarantineOpening& opening);
// The line of a copy removed at the start of a cleaning.
std::wstring CopyPrunedText(const std::string& id);
// What a cleaned hit adds about its copy, starting on a line of its own; nothing when no
// copy was to be kept.
std::wstring HitCopyText(const THitCopy& copy);

// /quarantaine: each copy with its identifier, date, signature, size, original path and
// values. 0, or 2 when the quarantine or a copy's record cannot be read.
int ListCopies(TConsoleText& out);

// /restaurer:ID [/vers:DOSSIER]: the copy put back, each part said; the lines go to
// `lines` (and the journal). 0 when everything was put back, 2 when any part was not.
int RestoreCopy(const TConsoleOptions& options, TRunLines& lines);
