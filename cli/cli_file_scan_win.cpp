/*
 * Has the engine's ScanFile do the scan, in this object's buffer and with 1 MiB reads.
 */
#include "cli_file_scan.h"

bool TFileScanner::Scan(const std::filesystem::path& path, TVirusInfo& info) {
    return ScanFile(path, {buffer_.get(), kBufferSize}, info, kToolReadBlockSize);
}
