#include "bcs_file.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <array>

#include "extended_path_win.h"

namespace {

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

}  // namespace

TReadOnlyFile::~TReadOnlyFile() {
    Close();
}

bool TReadOnlyFile::Open(const std::filesystem::path& path) {
    Close();
    // Reading only, and sharing everything: a running program's image (which
    // Windows will not let anyone write) and read-only files can still be read.
    HANDLE handle = CreateFileW(ExtendedPath(path.wstring()).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

int TReadOnlyFile::Read(void* destination, std::size_t size, std::size_t& got) {
    got = 0;
    // ReadFile counts in 32 bits: a larger request is clamped, not cut to its low
    // bits (which could read nothing and pass for the end of the file).
    constexpr std::size_t kLargestRead = 1u << 30;
    const auto request = static_cast<DWORD>(std::min(size, kLargestRead));
    DWORD read = 0;
    if (!ReadFile(AsHandle(handle_), destination, request, &read, nullptr)) {
        const DWORD error = GetLastError();
        return error == 0 ? -1 : static_cast<int>(error);
    }
    got = read;
    return 0;
}

bool TReadOnlyFile::Sparse(std::uint64_t& position, std::uint64_t& size) {
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER here{};
    if (!GetFileInformationByHandle(AsHandle(handle_), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) == 0 ||
        !SetFilePointerEx(AsHandle(handle_), LARGE_INTEGER{}, &here, FILE_CURRENT)) {
        return false;
    }
    position = static_cast<std::uint64_t>(here.QuadPart);
    size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    return true;
}

// The system answers with as many ranges as the buffer holds and ERROR_MORE_DATA when
// there are more; the caller asks again from where the last one ended.
std::optional<std::size_t> TReadOnlyFile::DataRanges(std::uint64_t from, std::uint64_t end,
                                                     std::span<TDataRange> ranges) {
    FILE_ALLOCATED_RANGE_BUFFER asked{};
    asked.FileOffset.QuadPart = static_cast<LONGLONG>(from);
    asked.Length.QuadPart = static_cast<LONGLONG>(end - from);
    std::array<FILE_ALLOCATED_RANGE_BUFFER, kDataRangesAsked> given{};
    const std::size_t room = std::min(ranges.size(), given.size());
    DWORD bytes = 0;
    const bool all =
        DeviceIoControl(AsHandle(handle_), FSCTL_QUERY_ALLOCATED_RANGES, &asked, sizeof asked, given.data(),
                        static_cast<DWORD>(room * sizeof given[0]), &bytes, nullptr);
    const std::size_t count = std::min<std::size_t>(bytes / sizeof given[0], room);
    // Only a full answer, or a cut one that holds a range, says anything.
    if (!(all || (GetLastError() == ERROR_MORE_DATA && count > 0))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (given[i].FileOffset.QuadPart < 0 || given[i].Length.QuadPart < 0) {
            return std::nullopt;
        }
        ranges[i] = {static_cast<std::uint64_t>(given[i].FileOffset.QuadPart),
                     static_cast<std::uint64_t>(given[i].Length.QuadPart)};
    }
    return count;
}

bool TReadOnlyFile::SeekTo(std::uint64_t at) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(at);
    return at <= static_cast<std::uint64_t>(INT64_MAX) &&
           SetFilePointerEx(AsHandle(handle_), to, nullptr, FILE_BEGIN);
}

void TReadOnlyFile::Close() {
    if (IsOpen()) {
        CloseHandle(AsHandle(handle_));
        handle_ = kNoHandle;
    }
}
