// What erasing an infected file came to, in every cleaner: the Windows programs erase
// through the handle the file was read by, the rescue tool moves the entry into a folder
// of its own first; each says the outcome in its own report from this one value.
#pragma once

enum class TErase {
    Erased,    // the file is gone
    Refused,   // the system refused (read-only, in use, no right to): the file stays
    NameOnly,  // this name is gone, but the file has other names that keep its data
    Replaced,  // the name no longer held the file scanned (put in its place, changed or
               // gone since): nothing was erased
};
