// The shipped 32-bit program on 64-bit Windows: a cleaning sees system32 and the
// start-up key as every 32-bit program does, through SysWOW64 and Wow6432Node where the
// 32-bit worm wrote, and leaves the same names in the 64-bit views alone.
#include <algorithm>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "fixture.h"
#include "planted_files.h"

namespace programtest {
namespace {

using runstest::Folder;
using runstest::IsWow64;
using runstest::SysWow64Folder;

constexpr wchar_t kFileName[] = L"scourwell-wow64.exe";
constexpr wchar_t kValueName[] = L"ScourwellWow64";
// The start-up key's two views, as a 64-bit program names them.
constexpr wchar_t kRunKey32[] = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunKey64[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::string Bytes(const std::wstring& path) {
    std::ifstream in{std::filesystem::path(path), std::ios::binary};
    return {std::istreambuf_iterator<char>(in), {}};
}

// While it lives, this thread sees the file system as a 64-bit program does.
class TNativeFileView {
  public:
    TNativeFileView() {
        if (!Wow64DisableWow64FsRedirection(&previous_))
            throw std::runtime_error("cannot turn the file system redirection off");
    }
    ~TNativeFileView() { Wow64RevertWow64FsRedirection(previous_); }
    TNativeFileView(const TNativeFileView&) = delete;
    TNativeFileView& operator=(const TNativeFileView&) = delete;

  private:
    void* previous_ = nullptr;
};

// A copy of `source` in the 64-bit system32 folder, removed again with the object.
class TNativeSystemFile {
  public:
    TNativeSystemFile(const std::wstring& source, const std::wstring& name)
        : path_(runstest::FolderText(Folder::System32) + name) {
        TNativeFileView native;
        if (!CopyFileW(source.c_str(), path_.c_str(), TRUE))
            throw std::runtime_error("cannot copy a file into the 64-bit system32");
    }
    ~TNativeSystemFile() {
        TNativeFileView native;
        DeleteFileW(path_.c_str());
    }
    TNativeSystemFile(const TNativeSystemFile&) = delete;
    TNativeSystemFile& operator=(const TNativeSystemFile&) = delete;

    std::string Bytes() const {
        TNativeFileView native;
        return programtest::Bytes(path_);
    }

  private:
    std::wstring path_;
};

// A key of HKLM, opened in the 64-bit view.
class TKey {
  public:
    TKey(const wchar_t* subKey, REGSAM access) {
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, access | KEY_WOW64_64KEY, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~TKey() {
        if (key_)
            RegCloseKey(key_);
    }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    HKEY Get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

// A value's text in HKLM's 64-bit view, where `subKey` names the key it really is in.
std::optional<std::wstring> ValueText(const wchar_t* subKey, const wchar_t* name) {
    TKey key(subKey, KEY_QUERY_VALUE);
    wchar_t text[MAX_PATH * 2] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    if (!key.Get() || RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text),
                                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

// A start-up value in the 64-bit view of HKLM's Run key, deleted again with the object.
class TNativeAutorunValue {
  public:
    TNativeAutorunValue(const wchar_t* name, const std::wstring& text) : name_(name) {
        TKey key(kRunKey64, KEY_SET_VALUE);
        if (!key.Get() ||
            RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
            throw std::runtime_error("cannot write a 64-bit start-up value");
    }
    ~TNativeAutorunValue() {
        TKey key(kRunKey64, KEY_SET_VALUE);
        if (key.Get())
            RegDeleteValueW(key.Get(), name_);
    }
    TNativeAutorunValue(const TNativeAutorunValue&) = delete;
    TNativeAutorunValue& operator=(const TNativeAutorunValue&) = delete;

  private:
    const wchar_t* name_;
};

size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

TEST(ProgramWow64, ACleaningErasesInSysWow64AndWow6432NodeAndLeavesTheSameNamesIn64BitViewsAlone) {
    ASSERT_TRUE(IsWow64()) << "these tests run as 32-bit processes in a 64-bit prefix";
    runstest::WriteSignatureFile();
    runstest::TPlantedFiles files;
    // One infected file, planted where a 32-bit program writes to system32, and its
    // copy in the 64-bit system32; a start-up value of one name in each view naming it.
    const std::wstring seen = files.Plant(Folder::System32, kFileName, true);
    const std::wstring inSysWow64 = SysWow64Folder() + kFileName;
    TNativeSystemFile native(inSysWow64, kFileName);
    runstest::TAutorunValue value32(kValueName, seen);
    TNativeAutorunValue value64(kValueName, seen);
    ASSERT_TRUE(Exists(inSysWow64)) << "a 32-bit program's system32 is SysWOW64";
    ASSERT_EQ(ValueText(kRunKey32, kValueName), seen) << "a 32-bit program's Run key is under Wow6432Node";
    ASSERT_EQ(ValueText(kRunKey64, kValueName), seen);
    const std::string infected = Bytes(inSysWow64);
    ASSERT_EQ(native.Bytes(), infected);
    MovePointerAway();
    Program program;

    const std::wstring cleaning =
        RunFromMainWindow(program, L"&Nettoyage", kCleaningCaption, L"&Nettoyer", L"Nettoyage terminé.");
    const std::wstring entry = L"Virus Test.Ver-É trouvé dans " + seen +
                               L"\r\n( fichier contaminé supprimé - clé autorun registry supprimée) \r\n";
    EXPECT_EQ(Count(cleaning, entry), 1u) << "the file is named as in system32, once\n" << Narrow(cleaning);
    EXPECT_EQ(Lower(cleaning).find(L"syswow64"), std::wstring::npos) << Narrow(cleaning);
    EXPECT_FALSE(Exists(inSysWow64)) << "erased from SysWOW64";
    EXPECT_EQ(ValueText(kRunKey32, kValueName), std::nullopt) << "removed from Wow6432Node";
    EXPECT_EQ(native.Bytes(), infected) << "the file in the 64-bit system32 is untouched";
    EXPECT_EQ(ValueText(kRunKey64, kValueName), seen) << "the 64-bit start-up value stays";
    EXPECT_TRUE(program.Running());
}

}  // namespace
}  // namespace programtest
