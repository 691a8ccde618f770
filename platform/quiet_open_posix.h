#pragma once
// Opening a file or folder on Linux without marking it as read: a scan, like an
// offline check of another system's volume, should leave the access times as it
// found them.

struct stat;

// open(2) with O_NOATIME added where the system has it. The kernel grants that flag
// only to the file's owner (or a process with CAP_FOWNER); for anyone else the open
// is tried again without it. Returns the descriptor, or -1 with errno set.
int OpenQuietly(const char* path, int flags);
// The same, `name` taken relative to the folder open as `at` (openat(2)).
int OpenQuietlyAt(int at, const char* name, int flags);

// Opens a file to read it from its start to its end, quietly (above) and closed on
// exec; a folder is refused. O_NONBLOCK keeps a FIFO without a writer from blocking the
// open; reads then block again, so that a pipe is read to its real end, not to a
// momentary lull. Returns the descriptor, or -1; with `opened`, what fstat(2) says of
// the file opened.
int OpenToRead(const char* path, struct stat* opened = nullptr);
