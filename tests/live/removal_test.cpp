// The removal operations against the real Wine registry and real files: which
// start-up value is deleted for a file, values of every type, and which files the
// erase can and cannot remove.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ascii_case.h"
#include "engine_fixture.h"
#include "planted_files.h"
#include "autorun_match.h"
#include "opened_file_win.h"
#include "removal_win.h"
#include "startup_rule_cases.h"

namespace runstest {
namespace {

// A registry value as raw bytes beside its type, so that a case can hold data no well-formed
// string would have: nothing at all, or text with no final NUL.
struct Value {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};

// The size counts the final NUL, as the registry expects of a string: \"w.exe\" has 5 characters
// and is stored as 6 of 2 bytes each, 12 bytes.
Value Text(std::wstring name, const std::wstring& text, DWORD type = REG_SZ) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {std::move(name), type, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

// Stores the bytes just as given, adding no terminator; the cases on malformed data depend on it.
Value Raw(std::wstring name, DWORD type, std::vector<BYTE> data) {
    return {std::move(name), type, std::move(data)};
}

// A key of the test's own under HKCU, made fresh with the given values and deleted
// afterwards.
class PrivateKey {
  public:
    static constexpr wchar_t kPath[] = L"Software\\Scourwell tests\\Run\\";

    explicit PrivateKey(const std::vector<Value>& values) {
        // Clears what an interrupted run may have left, since a leftover value would appear in
        // Names() and could be matched first. The path is the same for each instance, so two must
        // not be alive together: the end of one would delete the key of the other.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Scourwell tests");
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot create the test key");
        }
        // Written in the order listed. In the table of cases below the names also run in
        // alphabetical order, so the first value is the same one whether the registry enumerates
        // by creation or by name.
        for (const Value& v : values) {
            RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
        }
        RegCloseKey(key);
    }
    ~PrivateKey() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Scourwell tests"); }

    // Lists the value names in the registry's own order of enumeration. A key that cannot be
    // opened gives an empty list, the same as a key with no values.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return names;
        }
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            // Set again on each turn because the call overwrites it: it goes in as the room in the
            // buffer, NUL included, and comes out as the length of the name without it.
            DWORD length = 256;
            if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
                break;
            }
            names.emplace_back(name, length);
        }
        RegCloseKey(key);
        return names;
    }
};

// The window program's removal, the first value that launches the file, in the test's
// own key: whether one was deleted.
bool FirstValueGoes(const std::wstring& folder, const std::wstring& file) {
    // Reduces the count to a yes or no. That no more than one value went is checked by the callers
    // through Names().
    return RemoveStartupValuesUnder(HKEY_CURRENT_USER, PrivateKey::kPath, folder, file, 0,
                                    TRemovalKind::FirstMatch) > 0;
}

// The same on the machine's start-up key itself.
bool FirstMachineValueGoes(const std::wstring& folder, const std::wstring& file) {
    return RemoveStartupValues(kWindowStartupPolicy, folder, file) > 0;
}

// Ends with a backslash, as the folders handed to the removal do in these tests, so a file name
// can be appended directly.
constexpr wchar_t kSystem32[] = L"C:\\WINDOWS\\system32\\";

TEST(RemoveAutorunEntry, DeletesTheFirstValueThatNamesTheFileWhateverElseTheKeyHolds) {
    const std::wstring path = std::wstring(kSystem32) + L"Update.exe";
    struct Case {
        const char* name;
        std::vector<Value> values;
        bool removed;
        // The names still there afterwards, in the order PrivateKey::Names() gives them.
        std::vector<std::wstring> left;
    };
    // Some rows turn on a detail. AutoUpdate.exe ends with the wanted name and Update.exe.old
    // begins with it, so the name must match whole at both ends. The REG_BINARY value spells
    // UPDATE.EXE in UTF-16, so it is passed over for its type and not its content. The string
    // without its NUL is 20 bytes for 10 characters, and must be read by its size.
    const Case cases[] = {
        {"a vendor's file of the same name listed first",
         {Text(L"a1", L"\"C:\\Program Files\\Vendor\\Update.exe\" /background"), Text(L"a2", path)},
         true,
         {L"a1"}},
        {"the same name in another folder only",
         {Text(L"a", L"\"C:\\Program Files\\Vendor\\Update.exe\" /background"),
          Text(L"b", L"C:\\WINDOWS\\update.exe")},
         false,
         {L"a", L"b"}},
        {"a bare name as the command", {Text(L"a", L"update.exe -q")}, true, {}},
        {"quoted with arguments", {Text(L"a", L"\"" + path + L"\" -s")}, true, {}},
        {"%windir% in an expandable string",
         {Text(L"a", L"%windir%\\system32\\update.exe", REG_EXPAND_SZ)},
         true,
         {}},
        {"%windir% in a plain string", {Text(L"a", L"%WinDir%\\System32\\update.exe")}, true, {}},
        {"inside a longer file name: not this file",
         {Text(L"a", std::wstring(kSystem32) + L"AutoUpdate.exe"), Text(L"b", path + L".old")},
         false,
         {L"a", L"b"}},
        {"only the first of two that name it", {Text(L"a1", path), Text(L"a2", path)}, true, {L"a2"}},
        {"non-string values before the match are passed over",
         {Raw(L"a1", REG_DWORD, {1, 0, 0, 0}), Text(L"a2", L"update.exe\0", REG_MULTI_SZ),
          Raw(L"a3", REG_BINARY,
              {'U', 0, 'P', 0, 'D', 0, 'A', 0, 'T', 0, 'E', 0, '.', 0, 'E', 0, 'X', 0, 'E', 0}),
          Raw(L"a4", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}), Raw(L"a5", REG_NONE, {'x', 0}), Text(L"a6", path)},
         true,
         {L"a1", L"a2", L"a3", L"a4", L"a5"}},
        {"values of size 0",
         {Raw(L"a1", REG_SZ, {}), Raw(L"a2", REG_DWORD, {}), Raw(L"a3", REG_EXPAND_SZ, {})},
         false,
         {L"a1", L"a2", L"a3"}},
        {"string without its final NUL",
         {Raw(L"a", REG_SZ,
              {'u', 0, 'p', 0, 'd', 0, 'a', 0, 't', 0, 'e', 0, '.', 0, 'e', 0, 'x', 0, 'e', 0})},
         true,
         {}},
        {"the default value", {Text(L"", path), Text(L"b", L"other.exe")}, true, {L"b"}},
        {"an empty key", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so each case starts from a key holding its own values and nothing
        // from the case before.
        PrivateKey key(c.values);
        // Asked for in lower case while most rows spell it Update.exe, so the comparison must
        // ignore case.
        EXPECT_EQ(FirstValueGoes(kSystem32, L"update.exe"), c.removed);
        EXPECT_EQ(key.Names(), c.left);
    }
}

// Widens byte by byte, which is right for ASCII alone: any other encoding would come out as the
// wrong characters.
std::wstring Widened(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The cases every remover is held to; the program removes the first value that
// launches the file. The Windows folder is the system's own, whatever its case.
TEST(RemoveAutorunEntry, TheSharedStartupCasesRemoveTheFirstValueLaunchingTheFile) {
    for (const TStartupRuleCase& c : StartupRuleCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Value> values;
        std::vector<std::wstring> left;
        for (const auto& [name, data] : c.values) {
            values.push_back(Text(Widened(name), Widened(data)));
            // firstMatch holds the names expected to go. The others are collected in the order of
            // the case's values, which is the order Names() is compared with.
            if (std::find(c.firstMatch.begin(), c.firstMatch.end(), name) == c.firstMatch.end()) {
                left.push_back(Widened(name));
            }
        }
        PrivateKey key(values);
        // An empty firstMatch means that nothing launches the file, so the removal must report
        // that it deleted nothing.
        EXPECT_EQ(FirstValueGoes(Widened(c.folder), Widened(c.file)), !c.firstMatch.empty());
        EXPECT_EQ(key.Names(), left);
    }
}

// A folder with blanks and a long name has a short spelling of its own; an entry
// may name the file through either.
TEST(RemoveAutorunEntry, TheFolderInItsLongAndItsShortForm) {
    TTempFolder temp;
    const std::filesystem::path folder = temp.Path() / L"Local Settings With Blanks";
    std::filesystem::create_directory(folder);
    const std::wstring longForm = folder.wstring() + L"\\";
    wchar_t shortForm[MAX_PATH] = {};
    // The folder has to exist by now: the short name is looked up on the disk, and the call
    // returns 0 when it cannot be found.
    ASSERT_NE(GetShortPathNameW(longForm.c_str(), shortForm, MAX_PATH), 0u);
    // Where a volume makes no short names the call hands back the long form. Both turns below
    // would then compare a path with itself and prove nothing, so the test stops.
    ASSERT_NE(AsciiUpper(shortForm), AsciiUpper(longForm)) << "the system gives the folder no short name";
    // Each form is once the one written in the entry and once the one asked for, since a match
    // that expands one side alone would pass in one direction.
    for (const auto& [written, given] :
         {std::pair{std::wstring(shortForm), longForm}, std::pair{longForm, std::wstring(shortForm)}}) {
        SCOPED_TRACE(written);
        // Quoted because the long form has blanks, where an unquoted command could be cut.
        PrivateKey key({Text(L"a", L"\"" + written + L"w.exe\" /x")});
        EXPECT_TRUE(FirstValueGoes(given, L"w.exe"));
        EXPECT_TRUE(key.Names().empty());
    }
}

TEST(RemoveAutorunEntry, AMissingKeyRemovesNothing) {
    // Makes sure that the key is really absent, whatever ran before; the removal must then report
    // nothing deleted rather than fail.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Scourwell tests");
    EXPECT_FALSE(FirstValueGoes(kSystem32, L"update.exe"));
}

TEST(RemoveAutorunEntry, WorksOnTheMachineStartupKeyItself) {
    TAutorunValue other(L"Scourwell test other", L"C:\\WINDOWS\\data-scourwell.exe");
    // The Cyrillic letter is the same in the value and in the name asked for, while the ASCII
    // letters around it differ in case: the test covers a name outside ASCII, but not the case
    // folding of such letters.
    TAutorunValue named(L"Scourwell test named", L"\"C:\\WINDOWS\\scourwell-\u0436.exe\" /run");
    EXPECT_TRUE(FirstMachineValueGoes(L"C:\\WINDOWS\\", L"SCOURWELL-\u0436.EXE"));
    EXPECT_FALSE(named.Exists());
    EXPECT_TRUE(other.Exists());
    // The same file asked for again: the answer is now no, so the first call took the one value
    // naming it, and the other value is not taken in its place.
    EXPECT_FALSE(FirstMachineValueGoes(L"C:\\WINDOWS\\", L"scourwell-\u0436.exe"))
        << "nothing left that names it";
}

// The erase as a cleaning makes it: the file opened once, to be read and erased, in
// its folder as the run resolved it; Refused when it does not even open.
TErase EraseAsACleaningDoes(const std::filesystem::path& path) {
    const std::optional<std::wstring> folder = ResolveFolder(path.parent_path().wstring() + L"\\");
    // Required by OpenListedFile but not looked at: whatever kept the file from opening becomes
    // Refused. A Refused in the tests below may therefore come from the opening or from the erase
    // itself.
    TUnread why = TUnread::Failed;
    const std::unique_ptr<TOpenedFile> file =
        folder ? OpenListedFile(path.wstring(), *folder, true, why) : nullptr;
    // The erase is given the opened file and not its path, so the object has to stay alive until
    // the call returns.
    return file ? DeleteInfectedFile(*file) : TErase::Refused;
}

TEST(DeleteInfectedFile, ErasesWhatItCanAndSaysWhenItCannot) {
    TTempFolder folder;
    struct Case {
        const char* name;
        std::wstring file;
        bool present;
        DWORD attributes;
        bool erased;
    };
    const Case cases[] = {
        {"plain file", L"plain.exe", true, 0, true},
        {"a name the ANSI code page cannot spell", L"\u0436\u03c9-\u4e2d.exe", true, 0, true},
        {"hidden system file", L"hidden.exe", true, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true},
        {"read-only file", L"ro.exe", true, FILE_ATTRIBUTE_READONLY, false},
        {"no such file", L"missing.exe", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder.Path() / c.file;
        if (c.present) {
            // The stream is a temporary, closed at the end of this statement, so no handle of the
            // test's own is left to stand in the way of the erase.
            std::ofstream(path) << "x";
            // A file without attributes is asked for as FILE_ATTRIBUTE_NORMAL, the value Windows
            // defines for that, and not as 0.
            SetFileAttributesW(path.c_str(), c.attributes == 0 ? FILE_ATTRIBUTE_NORMAL : c.attributes);
        }
        EXPECT_EQ(EraseAsACleaningDoes(path), c.erased ? TErase::Erased : TErase::Refused);
        // The disk is checked as well as the answer. The read-only file is present and not erased,
        // so it must still exist; the missing one must not have been created by the attempt.
        EXPECT_EQ(std::filesystem::exists(path), c.present && !c.erased);
    }
}

TEST(DeleteInfectedFile, AFileHeldWithoutDeleteSharingStays) {
    TTempFolder folder;
    const auto path = folder.Write("held.exe", BytesOf("x"));
    {
        // Lives in a block of its own so that the hold ends before the second erase. That one
        // succeeds on the same file, which shows that the holder was the cause of the refusal.
        TFileHolder holder(path, true);
        ASSERT_TRUE(holder.Holding());
        EXPECT_EQ(EraseAsACleaningDoes(path), TErase::Refused);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_EQ(EraseAsACleaningDoes(path), TErase::Erased);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace runstest
