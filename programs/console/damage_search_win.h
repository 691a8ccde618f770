// /degats: the search for the documents the worm's payload destroyed, on every fixed
// drive and in the /dossier: trees, with the run's rules (no link or reparse point
// entered or read, each folder resolved once and walked once, only files of a destroyed
// document's listed size opened). Its lines go to the console and the journal as they
// are found; its progress, now and then, to the console alone. It changes nothing.
#pragma once

#include <string>
#include <vector>

#include "console_text.h"
#include "damage_walk.h"

// The root of every drive the system calls fixed, "C:\" and so on, in letter order.
std::vector<std::wstring> FixedDriveRoots();

// Walks `tops` (full paths of folders, each ending in a backslash) for destroyed
// documents, writing a heading, a line for each document and for each folder passed
// over.
TDamageTally SearchDestroyedDocuments(const std::vector<std::wstring>& tops, TRunLines& out);
