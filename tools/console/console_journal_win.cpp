/*
 * The Windows side of the journal: gathers the facts for a block's head, appends a finished block
 * to a file that several machines may write to, and reads a folder of journals back. A fact that
 * cannot be had becomes a placeholder text, so a head can always be filled, while AppendJournal
 * and ReadJournalFolder tell their caller of a failure. Writers take turns by opening the file
 * without sharing it. On the way back each file loses its UTF-8 mark, becomes wide text and goes
 * through ReadJournal.
 */
#include "console_journal_win.h"

#include <windows.h>

#include <bcrypt.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "extended_path_win.h"
#include "grown_answer_win.h"
#include "version.h"
#include "wide_text.h"
#include "windows_path.h"

namespace {

// Written only at the start of an empty journal and removed again on reading.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// unique_ptr skips only null, and INVALID_HANDLE_VALUE is not null, so a handle must be checked
// before a THandle takes it.
struct THandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using THandle = std::unique_ptr<void, THandleCloser>;

std::wstring SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer; LocalFree releases it, and does nothing if the call failed and left null.
    // IGNORE_INSERTS is needed because no arguments are given for placeholders in a message.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : L"erreur " + std::to_wstring(error);
    LocalFree(text);
    // System messages usually end in a line break, which would split the line the caller puts the
    // reason in.
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return message;
}

std::wstring LocalDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[32];
    // The leading zeros and the order from year to second are what lets SummaryTable compare dates
    // as text.
    swprintf(text, std::size(text), L"%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
             now.wHour, now.wMinute, now.wSecond);
    return text;
}

std::wstring MachineName() {
    return GrownAnswer([](wchar_t* buffer, DWORD size) {
               // Hands GrownAnswer the name's length, or the size the system asks for when the
               // buffer is too small; 0 stands for any other failure.
               DWORD length = size;
               if (GetComputerNameExW(ComputerNameNetBIOS, buffer, &length)) {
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
    // This call has no buffer and is expected to fail; it only fetches the size for the second
    // one.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
        return L"?";
    }
    // The SID lies inside `user`, so that buffer must live until the lookup is done.
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    // A name or domain that does not fit makes the lookup fail, and the account shows as "?".
    wchar_t name[256], domain[256];
    DWORD nameLength = std::size(name), domainLength = std::size(domain);
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) {
        return L"?";
    }
    return std::wstring(domain) + L"\\" + name;
}

// The file's SHA-256 in lower-case hexadecimal, or why there is none.
std::wstring Sha256(const std::wstring& path) {
    std::ifstream in{std::filesystem::path(path), std::ios::binary};
    if (!in) {
        return L"(fichier absent ou illisible)";
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::array<UCHAR, 32> digest{};
    // Each step runs only if the one before succeeded. Both handles start as null, so the clean-up
    // below closes just what was opened, the hash before its provider.
    bool done = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    done = done && BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    done =
        done && BCRYPT_SUCCESS(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                              static_cast<ULONG>(bytes.size()), 0));
    done =
        done && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
    if (hash) {
        BCryptDestroyHash(hash);
    }
    if (algorithm) {
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    if (!done) {
        return L"(empreinte impossible à calculer)";
    }
    std::wstring hex;
    for (const UCHAR byte : digest) {
        wchar_t pair[3];
        // Two digits for each byte, 0x0A as "0a", so the result has 64 characters; `pair` has room
        // for them and the NUL.
        swprintf(pair, std::size(pair), L"%02x", byte);
        hex += pair;
    }
    return hex;
}

std::wstring Utf8TextOf(const std::string& bytes) {
    std::string_view text = bytes;
    // With the mark left in place the first line would not equal the start marker, and ReadJournal
    // would miss the first block.
    if (text.starts_with(kUtf8Mark)) {
        text.remove_prefix(3);
    }
    // Keeping invalid bytes means a damaged spot spoils only its own line, not the whole journal.
    return Utf8ToWideKeepingBytes(text);
}

}  // namespace

TJournalHead ThisRunsHead(const std::wstring& signatureFile, bool clean) {
    // The values go in by position, and five of the six are strings: the compiler would not notice
    // two of them swapped.
    return {MachineName(),         AccountName(), LocalDate(), L"" SCOURWELL_PRODUCT_VERSION_TEXT,
            Sha256(signatureFile), clean};
}

bool AppendJournal(const std::wstring& path, const std::wstring& block, std::wstring& why) {
    // Measured against the sum of the pauses, without the random extra: 20, 40, 80, 160, 320, then
    // 500 each time, so the loop gives up once 60,120 ms have added up.
    constexpr DWORD kPatienceMs = 60'000;
    const std::wstring file = ExtendedPath(path);
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD waited = 0;
    // Sharing nothing: a writer on another machine waits for us as we wait for it.
    for (DWORD pause = 20;; pause = std::min<DWORD>(pause * 2, 500)) {
        // Append access without general write access makes each write land at the file's end. The
        // attribute right is there for the size query below.
        handle = CreateFileW(file.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        // Read at once, before another call can replace the error code.
        const DWORD error = GetLastError();
        if (handle != INVALID_HANDLE_VALUE) {
            break;
        }
        // Only a file in use by someone else is worth waiting for; a missing folder or a refused
        // access fails at once.
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || waited >= kPatienceMs) {
            why = SystemMessage(error);
            return false;
        }
        // The extra 0 to 36 ms keeps machines that started together from retrying in step.
        Sleep(pause + GetTickCount() % 37);
        waited += pause;
    }
    // Closing the handle, on whichever return, is what lets the next writer in.
    const THandle held(handle);
    LARGE_INTEGER size{};
    std::string bytes;
    // The size is read while nobody else can open the file for writing, so two machines cannot
    // both find it empty and both write the mark.
    if (GetFileSizeEx(handle, &size) && size.QuadPart == 0) {
        bytes = kUtf8Mark;
    }
    // A lone surrogate is spelled out, so one odd file name neither stops the journal nor makes it
    // invalid UTF-8.
    bytes += WideToUtf8EscapingSurrogates(block);
    DWORD written = 0;
    // The block counts as written only when all its bytes went out and were flushed.
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(handle)) {
        why = SystemMessage(GetLastError());
        return false;
    }
    return true;
}

std::optional<std::vector<TJournalRun>> ReadJournalFolder(const std::wstring& folder) {
    const std::wstring base = WithBackslash(folder);
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(ExtendedPath(base + L"*").c_str(), &data);
    // Only a listing that cannot start gives nullopt; a folder without journals gives an empty
    // vector.
    if (find == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::vector<TJournalRun> runs;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // In a do-while, `continue` goes to the condition, so FindNextFileW still moves on.
            // This also passes over "." and "..".
            continue;
        }
        // A file that cannot be opened yields no bytes and thus no runs, like a file without block
        // markers.
        std::ifstream in{std::filesystem::path(ExtendedPath(base + data.cFileName)), std::ios::binary};
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // The wide text is gone once the call returns; the runs hold their own copies of the
        // strings.
        for (TJournalRun& run : ReadJournal(Utf8TextOf(bytes))) {
            runs.push_back(std::move(run));
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return runs;
}
