/*
 * Sets up the machine state that a test run is to find: infected and clean files in the Windows
 * folders, the signature file beside the program, and start-up values in the registry. The
 * infected bytes and the signature's pattern are made for each other, so WriteSignatureFile and
 * Plant together produce a detection. Planted files and start-up values are undone by destructors,
 * while the signature file stays until something overwrites it. Setup failures throw, but errors
 * during cleanup are ignored.
 */
#include "planted_files.h"

#include <fstream>
#include <stdexcept>

#include "engine_fixture.h"
#include "removal_win.h"

namespace fs = std::filesystem;

namespace runstest {
namespace {

// The signature's name in Windows-1252 and its pattern, with one wildcard pair; the
// bytes an infected file carries.
constexpr char kVirusName1252[] = "Test.Ver-\xC9";
constexpr char kPattern[] = "5A3C??E1772B90C4D2085F6E13A7";
// The pattern's 14 bytes start at offset 4, and its wildcard pair meets 0x41. Changing either side
// alone ends the match.
const TBytes kInfectedBody = {0x4D, 0x5A, 0x90, 0x00, 0x5A, 0x3C, 0x41, 0xE1, 0x77, 0x2B,
                              0x90, 0xC4, 0xD2, 0x08, 0x5F, 0x6E, 0x13, 0xA7, 0x00, 0x00};
// Agrees with the pattern for six bytes, up to 0x2B, then has 0x00 where 0x90 is wanted: a near
// miss, not an unrelated file.
const TBytes kCleanBody = {0x4D, 0x5A, 0x90, 0x00, 0x5A, 0x3C, 0x41, 0xE1, 0x77, 0x2B, 0x00, 0x00};

void WriteBytes(const fs::path& path, const TBytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write a planted file");
    }
}

std::wstring WindowsFolder() {
    wchar_t text[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(text, MAX_PATH);
    std::wstring folder(text, length);
    // Windows reports C:\WINDOWS without a closing backslash, but a drive's root with one.
    return folder.back() == L'\\' ? folder : folder + L"\\";
}

}  // namespace

std::wstring FolderText(Folder folder) {
    switch (folder) {
        case Folder::System:
            return WindowsFolder() + L"system\\";
        case Folder::System32:
            return WindowsFolder() + L"system32\\";
        case Folder::Windows:
            return WindowsFolder();
        case Folder::Temp: {
            wchar_t text[MAX_PATH + 1];
            // GetTempPathW already ends its result in a backslash, so none is added here.
            return std::wstring(text, GetTempPathW(MAX_PATH + 1, text));
        }
    }
    return L"";
}

bool IsWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::wstring SysWow64Folder() {
    wchar_t text[MAX_PATH];
    const UINT length = GetSystemWow64DirectoryW(text, MAX_PATH);
    // Zero means failure, as on 32-bit Windows; a value of MAX_PATH or more is the size needed,
    // not a length written.
    if (length == 0 || length >= MAX_PATH) {
        throw std::runtime_error("no SysWOW64 folder");
    }
    return std::wstring(text, length) + L"\\";
}

fs::path SignatureFileBesideProgram() {
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    return fs::path(program).parent_path() / L"sf.dat";
}

void WriteSignatureFile(bool badPattern) {
    // The bad pattern's third pair, G0, is the one that is not hexadecimal.
    WriteBytes(SignatureFileBesideProgram(),
               SignatureFile({{kVirusName1252, badPattern ? "5A3CG0E1" : kPattern}}));
}

TPlantedFiles::~TPlantedFiles() {
    std::error_code ignored;
    // Files go before folders because fs::remove deletes a folder only when it is empty. One that
    // still holds something else is left in place.
    for (const fs::path& file : files_) {
        // A read-only attribute would block the deletion, so attributes are reset first.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove(file, ignored);
    }
    for (const fs::path& folder : folders_) {
        fs::remove(folder, ignored);
    }
}

std::wstring TPlantedFiles::Plant(Folder folder, const std::wstring& name, bool infected, DWORD attributes,
                                  const std::wstring& subfolder) {
    // A 64-bit prefix has no Windows\system folder; it is made for the test.
    fs::path where = FolderText(folder);
    // True only if the folder was created now, so folders that existed before are never recorded
    // or deleted.
    if (fs::create_directory(where)) {
        folders_.insert(folders_.begin(), where);
    }
    for (const fs::path& step : fs::path(subfolder)) {
        where /= step;
        if (fs::create_directory(where)) {
            // Inserting at the front keeps children before parents: making a, then a\b, leaves a\b
            // first, the order the destructor needs.
            folders_.insert(folders_.begin(), where);
        }
    }
    const fs::path file = where / name;
    WriteBytes(file, infected ? kInfectedBody : kCleanBody);
    // Recorded before the attributes are set, so the file is still removed if that step throws.
    files_.push_back(file);
    if (attributes != 0 && !SetFileAttributesW(file.c_str(), attributes)) {
        throw std::runtime_error("cannot set a planted file's attributes");
    }
    return file.wstring();
}

TAutorunValue::TAutorunValue(std::wstring name, const std::wstring& data) : name_(std::move(name)) {
    // The name has been moved into name_, so the call must use the member. The size is in bytes
    // and includes the terminating null: five characters take 12 bytes.
    const LSTATUS status =
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, kAutorunKey.c_str(), name_.c_str(), REG_SZ, data.c_str(),
                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error("cannot write a start-up value");
    }
}

TAutorunValue::~TAutorunValue() {
    // The result is ignored, since the run under test may already have deleted the value.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kAutorunKey.c_str(), name_.c_str());
}

bool TAutorunValue::Exists() const {
    // No data is fetched: with null outputs and any type allowed, the status alone tells whether
    // the value is there.
    return RegGetValueW(HKEY_LOCAL_MACHINE, kAutorunKey.c_str(), name_.c_str(), RRF_RT_ANY, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

}  // namespace runstest
