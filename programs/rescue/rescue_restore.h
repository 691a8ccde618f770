#pragma once
// scourwell-rescue --restaurer ID RACINE_WINDOWS: a copy that a cleaning kept in the
// volume's quarantine given back while Windows is not running, the file where Windows had
// it and the start-up values removed with it back in the SOFTWARE hive; the copy goes
// once all of it is back.

#include <filesystem>
#include <iosfwd>
#include <string>

struct TRestoreArgs {
    std::string id;              // an identifier (IsQuarantineId)
    std::filesystem::path root;  // the mounted volume
};

// Prints a line for the file and for each value on `out`, and a refusal on `err`;
// returns 0 when all is back, 2 when anything is not or the copy cannot serve.
int RunRestore(const TRestoreArgs& args, std::ostream& out, std::ostream& err);
