#include "folders_win.h"

#include <windows.h>

#include "extended_path_win.h"
#include "grown_answer_win.h"

namespace {

// The old volume-label attribute, which winnt.h no longer names.
constexpr DWORD kVolumeLabel = 0x8;
constexpr DWORD kLeftOut =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY | kVolumeLabel;

class TFindListing : public TFolderListing {
  public:
    explicit TFindListing(const std::wstring& pattern)
        : find_(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data_, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH)),
          current_(find_ != INVALID_HANDLE_VALUE) {}
    ~TFindListing() override {
        if (find_ != INVALID_HANDLE_VALUE) {
            FindClose(find_);
        }
    }
    TFindListing(const TFindListing&) = delete;
    TFindListing& operator=(const TFindListing&) = delete;

    // The enumeration moves on only when the next name is asked for, so each file is
    // examined before the listing goes past it.
    bool Next(TListedFile& file) override {
        if (yielded_) {
            current_ = FindNextFileW(find_, &data_) != 0;
        }
        while (current_ && (data_.dwFileAttributes & kLeftOut) != 0) {
            current_ = FindNextFileW(find_, &data_) != 0;
        }
        yielded_ = current_;
        if (current_) {
            file.name = data_.cFileName;
            file.size = (std::uint64_t{data_.nFileSizeHigh} << 32) | data_.nFileSizeLow;
        }
        return current_;
    }

  private:
    WIN32_FIND_DATAW data_{};
    HANDLE find_;
    bool current_;  // data_ holds an entry not yet passed
    bool yielded_ = false;
};

}  // namespace

std::wstring GetWindowsFolder() {
    return GrownAnswer([](wchar_t* buffer, DWORD size) { return GetWindowsDirectoryW(buffer, size); })
        .value_or(L"?");
}

std::wstring GetTempFolder() {
    return GrownAnswer([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); }).value_or(L"?");
}

std::unique_ptr<TFolderListing> TSystemFolders::Open(const std::wstring& pattern) {
    return std::make_unique<TFindListing>(ExtendedPath(pattern));
}
