// The journal file opened for a run's block: held alone, and only when it is the plain
// file its path names. The journal is written as SYSTEM into a folder that others may
// write to, so nothing there may send the block elsewhere: neither a link named as the
// journal, nor a second name of another file, nor a folder link on the way.
#pragma once

#include <string>

#include "system_message_win.h"

// Opens `path` for reading and writing, sharing nothing, made when missing; another
// writer is waited for, a minute at most. Refuses, with a French reason, a link or
// other reparse point, a file with more than one name, or a file that, once opened,
// lies elsewhere than the path says (a folder link on the way). A refused file is
// neither written nor cut; one this call made for nothing is removed again. Null with
// `why` when it cannot or may not be opened.
THandle OpenJournalAlone(const std::wstring& path, std::wstring& why);
