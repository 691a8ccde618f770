// The journal on Windows: who and where the run is, the signature file's fingerprint,
// the block appended whole even when other machines write to the same file, and the
// journals of a folder read back for /bilan:.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console_journal.h"

// The head of this run's block; `signatureFile` is fingerprinted.
TJournalHead ThisRunsHead(const std::wstring& signatureFile, bool clean);

// Appends `block` to the file (made when missing, with a UTF-8 byte order mark so that
// Notepad shows the accents). The file is held alone while the block is written, so
// that two machines writing at once each leave a whole block; another writer is
// waited for, a minute at most. False, with the system's reason, when it cannot.
bool AppendJournal(const std::wstring& path, const std::wstring& block, std::wstring& why);

// Every run of every journal in `folder` (its files, not its subfolders); nullopt when
// the folder cannot be read.
std::optional<std::vector<TJournalRun>> ReadJournalFolder(const std::wstring& folder);
