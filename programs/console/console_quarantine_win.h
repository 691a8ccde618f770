// ScourwellCmd and the machine's quarantine: /quarantaine (the copies listed) and
// /restaurer:ID (one put back, at its place or, with /vers:, into a folder for analysis).
#pragma once

#include <string>

#include "console_options.h"
#include "console_text.h"

// /quarantaine: each copy with its identifier, date, signature, size, original path and
// values. 0, or 2 when the quarantine or a copy's record cannot be read.
int ListCopies(TConsoleText& out);

// /restaurer:ID [/vers:DOSSIER]: the copy put back, each part said; the lines go to
// `lines` (and the journal). 0 when everything was put back, 2 when any part was not.
int RestoreCopy(const TConsoleOptions& options, TRunLines& lines);
