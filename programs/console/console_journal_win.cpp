/*
 * Gives a run's journal its local time, the head that names machine and account, and a block
 * appended to a file through Win32 calls. The appending goes through an adapter over an already
 * opened handle: AppendJournalBlock decides what to read, write or cut, and the adapter only
 * carries out each step. A machine or account name that cannot be found becomes "?", so the head
 * is still made, while a file operation that fails returns false with the system's message in
 * `why`.
 */
#include "console_journal_win.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "grown_answer_win.h"
#include "journal_append.h"
#include "journal_open_win.h"
#include "system_message_win.h"
#include "version.h"

namespace {

// The journal as the system holds it; every reason is read right after the call that
// failed.
class TWindowsJournalFile : public TJournalFile {
  public:
    explicit TWindowsJournalFile(THandle handle) : handle_(std::move(handle)) {}

    bool Size(std::uint64_t& size, std::wstring& why) override {
        LARGE_INTEGER got{};
        if (!GetFileSizeEx(handle_.get(), &got)) {
            return Failed(why);
        }
        size = static_cast<std::uint64_t>(got.QuadPart);
        return true;
    }
    bool ReadLastByte(std::uint64_t size, char& byte, std::wstring& why) override {
        // `size` must be at least 1, since 0 would wrap to the largest 64-bit offset. For a file
        // of 10 bytes the one read is at offset 9.
        OVERLAPPED at = At(size - 1);
        DWORD got = 0;
        if (!ReadFile(handle_.get(), &byte, 1, &got, &at)) {
            return Failed(why);
        }
        return true;
    }
    bool Write(std::uint64_t offset, std::string_view bytes, std::size_t& written,
               std::wstring& why) override {
        OVERLAPPED at = At(offset);
        DWORD done = 0;
        const BOOL wrote =
            WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, &at);
        // Stored before success is judged, so the caller has the count even when the write fails.
        written = done;
        return wrote ? true : Failed(why);
    }
    bool Flush(std::wstring& why) override { return FlushFileBuffers(handle_.get()) ? true : Failed(why); }
    bool CutTo(std::uint64_t size, std::wstring& why) override {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(size);
        // SetEndOfFile cuts at the file pointer, so the move comes first, and a move that fails
        // must stop the cut.
        if (!SetFilePointerEx(handle_.get(), to, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_.get())) {
            return Failed(why);
        }
        return true;
    }

  private:
    static OVERLAPPED At(std::uint64_t offset) {
        OVERLAPPED at{};
        // The offset is split into two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        return at;
    }
    static bool Failed(std::wstring& why) {
        why = SystemMessage(GetLastError());
        return false;
    }

    THandle handle_;
};

}  // namespace

std::wstring LocalDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[32];
    swprintf(text, std::size(text), L"%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
             now.wHour, now.wMinute, now.wSecond);
    return text;
}

std::int64_t LocalNowSeconds() {
    // Goes through the text form so that the result compares with dates parsed from journals; 0
    // when the text is not understood.
    return JournalDateSeconds(LocalDate()).value_or(0);
}

namespace {

std::wstring MachineName() {
    return GrownAnswer([](wchar_t* buffer, DWORD size) {
               DWORD length = size;
               if (GetComputerNameExW(ComputerNameNetBIOS, buffer, &length)) {
                   // On success the length leaves out the final NUL; on ERROR_MORE_DATA it is the
                   // size needed, NUL included, and so larger than `size`. Any other error gives
                   // 0.
                   return length;
               }
               return GetLastError() == ERROR_MORE_DATA ? length : DWORD{0};
           })
        .value_or(L"?");
}

// DOMAIN\user of the process's token (NT AUTHORITY\SYSTEM in a start-up script).
std::wstring AccountName() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return L"?";
    }
    const THandle held(token);
    DWORD size = 0;
    // This call is expected to fail: it only puts the needed byte count in `size`, which stays 0
    // if even that is refused.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
        return L"?";
    }
    // The SID lies inside `user`, so that buffer must outlive the lookup below.
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    wchar_t name[256], domain[256];
    DWORD nameLength = std::size(name), domainLength = std::size(domain);
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) {
        return L"?";
    }
    return std::wstring(domain) + L"\\" + name;
}

}  // namespace

TJournalHead ThisRunsHead(const std::wstring& signatures, bool clean) {
    return {MachineName(), AccountName(), LocalDate(), L"" SCOURWELL_PRODUCT_VERSION_TEXT, signatures, clean};
}

bool AppendJournal(const std::wstring& path, const std::wstring& block, std::wstring& why) {
    THandle handle = OpenJournalAlone(path, why);
    if (!handle) {
        return false;
    }
    TWindowsJournalFile journal{std::move(handle)};
    return AppendJournalBlock(journal, block, why);
}
