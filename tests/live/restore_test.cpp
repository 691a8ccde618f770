// Kept copies put back under Wine, on real folders and the real registry: a record and
// its scrambled copy are made in memory as a cleaning makes them, then the file is put
// back where it stood or into a folder named for it, and the start-up values into the
// machine's Run key of each view. Wine cannot make a junction: a link on the way is a
// Unix symbolic link, made on the Linux side by the test restore_links.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "kept_places.h"
#include "memory_bytes.h"
#include "restore_win.h"

// Kept outside runstest because gtest finds PrintTo through the namespace of the type printed. The
// names are indexed by the enumerator's value, so they must follow the order of the enum, and a
// new outcome needs its name at the same place or the index runs past the array.
void PrintTo(TRestoreOutcome outcome, std::ostream* out) {
    constexpr const char* kNames[] = {"Restored", "Taken",  "Link",      "NotAFolder",
                                      "NoFolder", "Failed", "CopyFault", "BadType"};
    *out << kNames[static_cast<int>(outcome)];
}

// Indexed by value like the outcomes above, with the same need to keep step with its enum.
void PrintTo(TRestoreFault fault, std::ostream* out) {
    constexpr const char* kNames[] = {"None", "Read", "Write", "Size", "Hash"};
    *out << kNames[static_cast<int>(fault)];
}

namespace runstest {
namespace {

namespace fs = std::filesystem;

// Fixed, so that the scrambled copy of given bytes is the same on each run.
const TSalt kSalt = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
// Appears again, spelled out, in the file name that the RestoreFileInto test expects: change both
// together.
constexpr char kId[] = "20261218-041530-3fa9c1d2";

// Times as a file had them, to the 100 ns: 2019, 2021 and 2023.
constexpr std::uint64_t kCreated = 131'961'600'001'234'567;
constexpr std::uint64_t kWritten = 132'539'328'007'654'321;
// One tick of 100 ns past a whole second, so a restore that dropped even the last digit of a time
// would fail the comparison.
constexpr std::uint64_t kRead = 133'170'048'000'000'001;

// The attributes a restore gives back. The test using them can confirm the first three alone,
// because of what Wine reports for the others.
constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                        FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// More than one block of the copy, none of them alike.
TBytes Original(std::size_t size = 70'001) {
    TBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The product repeats every 256 bytes, so the shifted index is mixed in to change the
        // pattern every 512: byte 0 is 0, while byte 512 is 0 ^ 1 = 1. At the default size the
        // shift reaches 136, which fits in a byte, so no 512-byte stretch is the same as another
        // and blocks swapped or repeated would show.
        bytes[i] = static_cast<std::uint8_t>((i * 131) ^ (i >> 9));
    }
    return bytes;
}

// A file as a cleaning keeps it: its record and its scrambled copy.
struct TKept {
    TQuarantineRecord record;
    TBytes copy;
};

// Runs the bytes through the real writer into memory, then builds the record around the size and
// hash the writer reports, so the two agree. Nothing is made on disk at the original path. A test
// that needs a record and copy at odds changes one of them after this returns.
TKept Keep(const fs::path& original, const TBytes& bytes, DWORD attributes = 0) {
    TBytesSink sink;
    TQuarantineWriter writer(sink, kSalt);
    EXPECT_TRUE(writer.Write(bytes));
    // Called after the last write, since the size and the hash cover the whole file.
    const std::optional<TKeptBytes> kept = writer.Finish();
    EXPECT_TRUE(kept);
    TQuarantineRecord record;
    record.Id = kId;
    record.OriginalPath = original.wstring();
    record.Size = kept->Size;
    record.Sha256 = kept->Sha256;
    record.CreationTime = kCreated;
    record.LastWriteTime = kWritten;
    record.LastAccessTime = kRead;
    record.Attributes = attributes;
    record.SignatureName = "EICAR-Test-File";
    record.KeptAt = kWritten;
    record.Cleaner = "ScourwellCmd";
    record.Version = "1.0";
    record.Salt = kSalt;
    // The record is held to the same rules as a real one, so the path given must pass them. A
    // forbidden path has to be put in afterwards, as the test of refused paths does.
    EXPECT_EQ(RecordFault(record), TRecordFault::None) << "a record a cleaner could not keep";
    return {record, sink.Bytes};
}

// Makes a new source on each call, so the copy is read from its start however often it is
// restored.
TFileRestore RestoreKept(const TKept& kept) {
    TBytesSource copy(kept.copy);
    return RestoreFile(kept.record, copy);
}

std::uint64_t Ticks(const FILETIME& time) {
    // Widened before the shift, as moving a 32-bit value by 32 places is undefined. A high half of
    // 1 and a low half of 5 give 4,294,967,301.
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// Has no creation time, because Wine keeps none that a test could compare.
struct TTimes {
    std::uint64_t written = 0, read = 0;
};

std::optional<TTimes> TimesOf(const fs::path& file) {
    // Asks for the attributes alone, so looking at the times reads no data and does not itself
    // move the last access. The reparse flag makes the call look at a link rather than at what it
    // leads to.
    HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    FILETIME read{}, written{};
    const bool given = GetFileTime(handle, nullptr, &read, &written) != 0;
    CloseHandle(handle);
    // Empty when the file cannot be opened or when its times cannot be read; the handle is closed
    // by this point in either case.
    return given ? std::optional(TTimes{Ticks(written), Ticks(read)}) : std::nullopt;
}

// Wine keeps, of the attributes, only read-only, hidden and system (it reads every file
// as ARCHIVE) and no creation time of its own: see the folder's README.
TEST(RestoreFile, GivesBackTheBytesTheTimesAndTheKeptAttributes) {
    constexpr DWORD kShown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    struct Case {
        const char* name;
        DWORD recorded;
        // The fourth row records attributes that must not come back beside those that must, and
        // expects the three visible ones and nothing more.
        DWORD shown;  // of kShown, as GetFileAttributesW reads them back
    };
    const Case cases[] = {
        {"none", 0, 0},
        {"read-only", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY},
        {"hidden, system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {"every kind, kept and not",
         kKept | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_REPARSE_POINT |
             FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_ENCRYPTED,
         kShown},
    };
    const TTempFolder temp;
    // Made beforehand because a restore does not create the folders on the way: a missing one is
    // refused with NoFolder, as a later test checks.
    fs::create_directories(temp.Path() / "two" / "deep");
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case. With one shared name the second case would find the first
        // one's file there and be refused as Taken.
        const fs::path original =
            temp.Path() / "two" / "deep" / ("fichier " + std::to_string(serial++) + ".exe");
        const TBytes bytes = Original();
        const TKept kept = Keep(original, bytes, c.recorded);

        const TFileRestore restore = RestoreKept(kept);

        EXPECT_EQ(restore.outcome, TRestoreOutcome::Restored);
        EXPECT_EQ(restore.path, original.wstring());
        // The times before the bytes are read: a read moves the last access on.
        const std::optional<TTimes> times = TimesOf(original);
        ASSERT_TRUE(times);
        EXPECT_EQ(times->written, kWritten);
        EXPECT_EQ(times->read, kRead);
        const DWORD attributes = GetFileAttributesW(original.c_str());
        // The mask adds the directory and reparse bits, so the last case also proves that these
        // were not passed on. ARCHIVE is left out, since Wine shows it on every file.
        EXPECT_EQ(attributes & (kShown | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT), c.shown);
        EXPECT_EQ(FileBytesOf(original), bytes);
    }
}

TEST(RestoreFile, ANameTakenNowIsLeftAsItIsAndRefused) {
    const TTempFolder temp;
    const fs::path file = temp.Write("taken by a file.exe", BytesOf("theirs"));
    const fs::path folder = temp.Path() / "taken by a folder.exe";
    fs::create_directory(folder);
    // A folder takes a name just as a file does, so both must be answered with Taken and not with
    // a failure to write.
    for (const fs::path& original : {file, folder}) {
        SCOPED_TRACE(original.string());
        const TFileRestore restore = RestoreKept(Keep(original, Original()));

        EXPECT_EQ(restore.outcome, TRestoreOutcome::Taken);
        EXPECT_EQ(restore.path, original.wstring());
    }
    // Checked after the loop: the bytes already there are unchanged, and nothing was placed inside
    // the folder that had the name.
    EXPECT_EQ(FileBytesOf(file), BytesOf("theirs"));
    EXPECT_TRUE(fs::is_empty(folder));
}

// ctest makes, before this test, in restore_links beside it: elsewhere/ (a folder),
// via (a Unix symbolic link to it) and dangling (a link to elsewhere/made, which is not
// there). Wine follows a link to a folder even when told not to, as a plain folder:
// where it leads gives it away.
TEST(RestoreFile, AFolderOnTheWayMissingAFileOrALinkIsRefusedAndNothingIsMade) {
    const TTempFolder temp;
    const fs::path file = temp.Write("a file", BytesOf("not a folder"));
    const fs::path links = fs::current_path() / "restore_links";
    // Stops here when the links have not been prepared; without them the two link rows would fail
    // for a reason that has nothing to do with the restore.
    ASSERT_TRUE(fs::is_directory(links / "elsewhere")) << "made by the test restore_links";
    struct Case {
        fs::path original;
        TRestoreOutcome outcome;
        // The part of the path where the restore stopped, not the file asked for: for
        // missing/deeper/x.exe it is missing, the first folder that is not there.
        fs::path step;
    };
    // The two links differ by where they stand. The first is a folder on the way and gives Link;
    // the dangling one is the last part of the path, so it counts as a name already taken,
    // although what it points to does not exist.
    const Case cases[] = {
        {temp.Path() / "missing" / "deeper" / "x.exe", TRestoreOutcome::NoFolder, temp.Path() / "missing"},
        {file / "x.exe", TRestoreOutcome::NotAFolder, file},
        {links / "via" / "x.exe", TRestoreOutcome::Link, links / "via"},
        {links / "dangling", TRestoreOutcome::Taken, links / "dangling"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original.string());
        const TFileRestore restore = RestoreKept(Keep(c.original, Original()));

        EXPECT_EQ(restore.outcome, c.outcome);
        EXPECT_EQ(restore.path, c.step.wstring());
    }
    EXPECT_FALSE(fs::exists(temp.Path() / "missing"));
    EXPECT_EQ(FileBytesOf(file), BytesOf("not a folder"));
    // Covers both links at once: a file written through via would land in elsewhere, and so would
    // one written through dangling, which points to elsewhere/made.
    EXPECT_TRUE(fs::is_empty(links / "elsewhere"));
}

// Gives its bytes, then fails.
class TFailingSource : public TByteSource {
  public:
    explicit TFailingSource(TBytes bytes) : bytes_(std::move(bytes)) {}
    std::optional<std::size_t> Read(std::span<std::uint8_t> into) override {
        const std::optional<std::size_t> count = bytes_.Read(into);
        // A count of 0 is the end of the bytes and an empty optional is a failure. Turning the
        // first into the second makes the source break after its last byte, when the restore
        // already has the whole content and could mistake it for complete.
        return count && *count > 0 ? count : std::nullopt;
    }

  private:
    TBytesSource bytes_;
};

TEST(RestoreFile, ACopyThatIsNotTheFileLeavesNoFileAndSaysWhy) {
    const TTempFolder temp;
    const fs::path original = temp.Path() / "kept.exe";
    const TKept kept = Keep(original, Original());
    TBytes changed = kept.copy;
    // Flips a single bit well inside the copy. The length stays as recorded, so the hash alone can
    // tell.
    changed[40'000] ^= 0x20;
    // One byte less, the smallest cut there is, which must be reported as Size rather than as
    // Hash.
    const TBytes cut(kept.copy.begin(), kept.copy.end() - 1);
    struct Case {
        const char* name;
        TBytes copy;
        bool fails;
        TRestoreFault fault;
    };
    const Case cases[] = {
        {"a byte changed", changed, false, TRestoreFault::Hash},
        {"cut short", cut, false, TRestoreFault::Size},
        {"unreadable at its end", kept.copy, true, TRestoreFault::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBytesSource bytes(c.copy);
        TFailingSource failing(c.copy);
        // The cast gives both branches the type TByteSource, so the reference binds to one of the
        // two objects above and nothing is copied.
        TByteSource& copy = c.fails ? static_cast<TByteSource&>(failing) : bytes;

        const TFileRestore restore = RestoreFile(kept.record, copy);

        EXPECT_EQ(restore.outcome, TRestoreOutcome::CopyFault);
        EXPECT_EQ(restore.fault, c.fault);
        EXPECT_EQ(restore.path, original.wstring());
        EXPECT_FALSE(fs::exists(original));
    }
    // Wider than the check in the loop: it would also catch a partial file left under some other
    // name.
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

// A record is read as a stranger's: one naming what no cleaner keeps is refused before
// anything is opened.
TEST(RestoreFile, APathNoCleanerKeepsIsRefusedAndNothingIsMade) {
    const TTempFolder temp;
    fs::create_directory(temp.Path() / "sub");
    const fs::path file = temp.Write("x.exe", BytesOf("theirs"));
    const std::wstring base = temp.Path().wstring();
    // Each path leads into a folder that exists, so the refusal comes from the way it is written
    // and not from something missing on the disk.
    const std::wstring paths[] = {
        base + L"\\sub\\..\\y.exe",  // a step back up
        base + L"\\x.exe:flux",      // another stream of a file there
        base + L"\\y.exe.",          // a name Windows would rewrite
        L"\\\\?\\" + base + L"\\y.exe",
    };
    for (const std::wstring& path : paths) {
        // Keep is given an acceptable path because it checks the record itself; the forbidden one
        // replaces it on the next line.
        TKept kept = Keep(temp.Path() / "y.exe", Original());
        kept.record.OriginalPath = path;

        const TFileRestore restore = RestoreKept(kept);

        EXPECT_EQ(restore.outcome, TRestoreOutcome::Failed);
        EXPECT_EQ(restore.error, static_cast<DWORD>(ERROR_BAD_PATHNAME));
        // The whole path as recorded is reported, not one step of it, since the refusal comes
        // before the folders are walked.
        EXPECT_EQ(restore.path, path);
    }
    EXPECT_EQ(FileBytesOf(file), BytesOf("theirs"));
    EXPECT_TRUE(fs::is_empty(temp.Path() / "sub"));
    // Two entries, sub and x.exe, are what the test itself put there; a y.exe made by any of the
    // attempts would be a third.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 2);
}

TEST(RestoreFileInto, WritesAPlainFileNamedByTheIdentifierAndNeverOverwrites) {
    const TTempFolder temp;
    const std::wstring folder = temp.Path().wstring() + L"\\";
    const TBytes bytes = Original();
    // Recorded with three attributes so that their absence below means something: a file put into
    // a chosen folder comes out plain, unlike one put back in its own place.
    const TKept kept = Keep(L"C:\\Windows\\system32\\ver.exe", bytes,
                            FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
    // The identifier, an underscore, then the last part of the original path; the folders of that
    // path are dropped.
    const fs::path written = temp.Path() / "20261218-041530-3fa9c1d2_ver.exe";

    TBytesSource copy(kept.copy);
    const TFileRestore restore = RestoreFileInto(kept.record, copy, folder);

    EXPECT_EQ(restore.outcome, TRestoreOutcome::Restored);
    EXPECT_EQ(restore.path, written.wstring());
    EXPECT_EQ(FileBytesOf(written), bytes);
    EXPECT_EQ(GetFileAttributesW(written.c_str()) &
                  (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN),
              0u);

    // Another copy of the same entry: refused, the first left as it was.
    const TKept other = Keep(L"C:\\Windows\\system32\\ver.exe", Original(10));
    TBytesSource otherCopy(other.copy);
    const TFileRestore again = RestoreFileInto(other.record, otherCopy, folder);

    EXPECT_EQ(again.outcome, TRestoreOutcome::Taken);
    EXPECT_EQ(again.path, written.wstring());
    EXPECT_EQ(FileBytesOf(written), bytes);
}

TEST(RestoreFileInto, AFolderMissingOrAFileIsRefused) {
    const TTempFolder temp;
    const fs::path file = temp.Write("a file", BytesOf("not a folder"));
    const TKept kept = Keep(L"C:\\x.exe", Original());
    struct Case {
        std::wstring folder;
        TRestoreOutcome outcome;
    };
    const Case cases[] = {
        {(temp.Path() / "missing").wstring() + L"\\", TRestoreOutcome::NoFolder},
        {file.wstring() + L"\\", TRestoreOutcome::NotAFolder},
    };
    for (const Case& c : cases) {
        // A new source for each case, so that one restore cannot leave the next with a copy
        // already read.
        TBytesSource copy(kept.copy);
        const TFileRestore restore = RestoreFileInto(kept.record, copy, c.folder);

        EXPECT_EQ(restore.outcome, c.outcome);
        // Here the path reported is the folder exactly as it was passed in, final backslash
        // included.
        EXPECT_EQ(restore.path, c.folder);
    }
    EXPECT_FALSE(fs::exists(temp.Path() / "missing"));
    EXPECT_EQ(FileBytesOf(file), BytesOf("not a folder"));
}

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Equality takes in the type as well as the bytes, so a text given back as REG_SZ instead of
// REG_EXPAND_SZ counts as different.
struct TValue {
    DWORD type = 0;
    TBytes data;
    bool operator==(const TValue&) const = default;
};

void PrintTo(const TValue& value, std::ostream* out) {
    *out << "type " << value.type << ", " << value.data.size() << " bytes";
}

// Reads one value in the registry view chosen by the flag, either KEY_WOW64_32KEY or
// KEY_WOW64_64KEY. An empty result means that the key could not be opened or the value could not
// be read, which the tests take as not there.
std::optional<TValue> ValueIn(REGSAM view, const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    TValue value;
    DWORD size = 0;
    std::optional<TValue> found;
    // The first call has no buffer and gives the size in bytes; the second fills a buffer of that
    // size.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size) ==
            ERROR_SUCCESS) {
            found = value;
        }
    }
    RegCloseKey(key);
    return found;
}

// Returns void because ASSERT_EQ needs it. A failed assertion leaves this function alone, and the
// calling test goes on.
void SetValueIn(REGSAM view, const std::wstring& name, const TValue& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE | view, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, value.type, value.data.data(),
                             static_cast<DWORD>(value.data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The test's own values, gone from both views before and after it.
class TTestValues {
  public:
    // Deleting first matters as much as deleting last: a value left by an interrupted run would
    // make a restore answer Taken. The destructor also runs when an ASSERT ends the test early, so
    // declare this before writing any value.
    explicit TTestValues(std::vector<std::wstring> names) : names_(std::move(names)) { Delete(); }
    ~TTestValues() { Delete(); }

  private:
    void Delete() const {
        // Goes through both views whichever one a test wrote to, so a value restored into the
        // wrong view is removed as well. Names that are not there are passed over.
        for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE | view, &key) == ERROR_SUCCESS) {
                for (const std::wstring& name : names_) {
                    RegDeleteValueW(key, name.c_str());
                }
                RegCloseKey(key);
            }
        }
    }

    std::vector<std::wstring> names_;
};

// The bytes include the final NUL, as for any stored string.
TValue Text(const std::wstring& text, DWORD type = REG_SZ) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.c_str());
    return {type, TBytes(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

// An entry as the record holds it, under the one key whose values are put back; a test wanting
// another key changes KeyPath afterwards.
TRemovedValue Removed(std::uint32_t view, const std::wstring& name, const TValue& value) {
    return TRemovedValue{view, kKeptValuesKey, name, value.type, value.data};
}

TEST(RestoreValues, EachValueGoesBackIntoItsOwnViewAndATakenNameIsLeftAsItWas) {
    const std::wstring in32 = L"Scourwell restore test, 32";
    const std::wstring in64 = L"Scourwell restore test, 64";
    const std::wstring taken = L"Scourwell restore test, taken";
    const std::wstring binary = L"Scourwell restore test, binary";
    const TTestValues cleanup({in32, in64, taken, binary});
    const TValue theirs = Text(L"C:\\Program Files\\Theirs\\theirs.exe");
    // Placed in the 64-bit view, the same one that the record names for this value, so the two
    // really collide.
    SetValueIn(KEY_WOW64_64KEY, taken, theirs);
    const TValue sz = Text(L"C:\\Windows\\system32\\ver.exe /x");
    const TValue expand = Text(L"%SystemRoot%\\ver.exe", REG_EXPAND_SZ);
    const TValue bytes{REG_BINARY, {1, 2, 3}};
    // Used for its well-formed record; the copy is not needed. The values are added after Keep has
    // checked the record, so that check does not cover them.
    TQuarantineRecord record = Keep(L"C:\\Windows\\ver.exe", Original()).record;
    record.Values = {Removed(kView32, in32, sz), Removed(kView64, in64, expand), Removed(kView64, taken, sz),
                     Removed(kView32, binary, bytes)};

    const std::vector<TValueRestore> restores = RestoreValues(record);

    ASSERT_EQ(restores.size(), 4u);
    // In the order of record.Values. The third and fourth are refused for different reasons, and
    // neither refusal stops the other values from being restored.
    const TRestoreOutcome outcomes[] = {TRestoreOutcome::Restored, TRestoreOutcome::Restored,
                                        TRestoreOutcome::Taken, TRestoreOutcome::BadType};
    for (std::size_t i = 0; i < restores.size(); ++i) {
        EXPECT_EQ(restores[i].outcome, outcomes[i]) << i;
        EXPECT_EQ(restores[i].name, record.Values[i].Name);
    }
    EXPECT_EQ(ValueIn(KEY_WOW64_32KEY, in32), sz);
    // Each restored value is also looked for in the other view, where it must be missing: writing
    // to both would otherwise pass unnoticed.
    EXPECT_EQ(ValueIn(KEY_WOW64_64KEY, in32), std::nullopt);
    EXPECT_EQ(ValueIn(KEY_WOW64_64KEY, in64), expand);
    EXPECT_EQ(ValueIn(KEY_WOW64_32KEY, in64), std::nullopt);
    // Still the earlier data, compared byte for byte, and not the text the record held for that
    // name.
    EXPECT_EQ(ValueIn(KEY_WOW64_64KEY, taken), theirs);
    EXPECT_EQ(ValueIn(KEY_WOW64_32KEY, binary), std::nullopt);
}

TEST(RestoreValues, AValueUnderAnotherKeyOrViewOrWithANulInItsNameIsNotWritten) {
    const std::wstring name = L"Scourwell restore test, stranger";
    const TTestValues cleanup({name});
    const TValue sz = Text(L"C:\\Windows\\ver.exe");
    TRemovedValue runOnce = Removed(kView64, name, sz);
    runOnce.KeyPath = L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    // A view of 0 names neither the 32-bit nor the 64-bit one, so there is no place to put the
    // value back.
    TRemovedValue noView = Removed(0, name, sz);
    // The NUL is added as a string of length 1 because a literal would end at it. A registry call
    // taking the name as a C string would stop there too and write under the plain name, which is
    // why that name is looked for below.
    const TRemovedValue nul = Removed(kView64, name + std::wstring(1, L'\0') + L" more", sz);
    TQuarantineRecord record = Keep(L"C:\\Windows\\ver.exe", Original()).record;
    record.Values = {runOnce, noView, nul};

    const std::vector<TValueRestore> restores = RestoreValues(record);

    ASSERT_EQ(restores.size(), 3u);
    for (const TValueRestore& restore : restores) {
        EXPECT_EQ(restore.outcome, TRestoreOutcome::Failed);
        EXPECT_EQ(restore.error, static_cast<DWORD>(ERROR_BAD_PATHNAME));
    }
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        EXPECT_EQ(ValueIn(view, name), std::nullopt);
        HKEY key = nullptr;
        // The key may be absent from a view; then nothing can have been written under it and there
        // is nothing to check.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0,
                          KEY_QUERY_VALUE | view, &key) == ERROR_SUCCESS) {
            // Passes no buffers: the answer wanted is whether the value exists, not what it holds.
            EXPECT_NE(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
            RegCloseKey(key);
        }
    }
}

}  // namespace
}  // namespace runstest
