#pragma once
// The rescue tool's pass over an offline system, once it has been found and its hive
// read: the folders' files scanned, the start-up values matched against each infected
// file, and with --clean both removed; every finding and outcome reported.

#include "cleaner_exit.h"
#include "offline_hive.h"
#include "windows_volume.h"

#include <iosfwd>
#include <memory>
#include <string>

struct TOfflineSystem {
    TInstallation installation;
    std::string hiveBytes;        // the SOFTWARE hive as read (ReadHiveQuietly)
    std::unique_ptr<THive> hive;  // opened from hiveBytes
    std::wstring systemRoot;      // "C:\WINDOWS"
};

// Scans, reports and (with `clean`) removes; returns what the run counted, for its exit
// status. Needs the signatures loaded.
TCleanerTally SweepOffline(const TOfflineSystem& system, bool clean, bool keepCopies, std::ostream& out);
