/*
 * Turns expected wide texts into the UTF-8 bytes that the cleaner's output is compared with, and
 * sets up a second user profile in the registry. HitLine and Contains both convert through Utf8,
 * so accented letters and paths compare byte for byte. The profile object writes its key when
 * built and deletes it when destroyed, and both steps must use the same 64-bit registry view to
 * meet the same key.
 */
#include "cleaner_fixture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace consoletest {
namespace {

constexpr wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// One fixed key name: a key left over from an interrupted run is opened and its path overwritten,
// but two profile objects alive together would share it.
constexpr wchar_t kOtherProfile[] = L"S-1-5-21-1004336348-1177238915-682003330-1099";

}  // namespace

// The length -1 makes both calls count the closing NUL, which is then dropped: "é" gives 3 bytes,
// of which 2 stay, and an empty text gives 1, of which none stays.
std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

std::wstring MachineName() {
    wchar_t machine[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerNameW(machine, &length);
    return machine;
}

std::string HitLine(const std::wstring& path) {
    return Utf8(L"Virus " + std::wstring(runstest::kTestVirusName) + L" trouvé dans " + path) + "\r\n";
}

bool Contains(const std::string& text, const std::wstring& part) {
    return text.find(Utf8(part)) != std::string::npos;
}

// Binary mode keeps each \r\n as written. A file that cannot be opened gives an empty string, just
// as an empty file does.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

// Writing under HKEY_LOCAL_MACHINE needs elevated rights. If the key cannot be opened the
// constructor throws, and the destructor then doesn't run.
TOtherProfile::TOtherProfile(const std::wstring& home) {
    const std::wstring key = std::wstring(kProfileList) + L"\\" + kOtherProfile;
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                        nullptr, &opened, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot add a profile");
    }
    // The size is in bytes and includes the NUL: a path of 4 characters is stored as (4 + 1) * 2 =
    // 10 bytes.
    RegSetValueExW(opened, L"ProfileImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(home.c_str()),
                   static_cast<DWORD>((home.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
}

TOtherProfile::~TOtherProfile() {
    HKEY list = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &list) ==
        ERROR_SUCCESS) {
        RegDeleteTreeW(list, kOtherProfile);
        RegCloseKey(list);
    }
}

std::wstring CleanerTest::VouchedSignatures() {
    return L"/empreinte:" + FileSha256(runstest::SignatureFileBesideProgram());
}

}  // namespace consoletest
