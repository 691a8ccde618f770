// A file being written through its handle: the bytes a copy or a restore writes, and the
// file dropped through the same handle when it is not made whole.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "quarantine_writer.h"

// Writes what it is given to a file open for writing, keeping the system's code of the
// first write or flush it refused.
class THandleSink : public TByteSink {
  public:
    explicit THandleSink(HANDLE file) : file_(file) {}

    bool Write(std::span<const std::uint8_t> bytes) override {
        while (!bytes.empty()) {
            const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
            DWORD written = 0;
            if (!WriteFile(file_, bytes.data(), count, &written, nullptr)) {
                return Refused(GetLastError());
            }
            if (written == 0) {
                return Refused(ERROR_WRITE_FAULT);
            }
            bytes = bytes.subspan(written);
        }
        return true;
    }

    bool Flush() override { return FlushFileBuffers(file_) || Refused(GetLastError()); }

    DWORD Error() const { return error_; }

  private:
    bool Refused(DWORD error) {
        error_ = error;
        return false;
    }

    HANDLE file_;
    DWORD error_ = ERROR_WRITE_FAULT;
};

// Deletes the file made, through its handle, once it is closed: it is open with the
// right to delete it and shared with nobody, so nobody else holds it.
inline void Discard(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}
