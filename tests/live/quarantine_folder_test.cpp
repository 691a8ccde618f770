// The machine's quarantine folder, made and checked under Wine: each step made or
// taken only when it is a plain folder, where its path says, owned by SYSTEM or the
// Administrators, and open to them alone. Wine keeps no owner and no DACL of a file: it
// reads every file and folder as owned by the account it runs as, and maps a DACL to
// the Unix mode bits and back. So under Wine every step reads as another's and is
// refused; what a folder of ours reads as, and what is judged of each descriptor, is
// shown on descriptors the system builds.
#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "engine_fixture.h"
#include "folder_security_win.h"
#include "opened_file_win.h"
#include "quarantine_folder_win.h"
#include "quarantine_security_win.h"

// The verdicts and refusals by name in a failure's message.
void PrintTo(TSecurityVerdict verdict, std::ostream* out) {
    constexpr const char* kNames[] = {"Ours", "Closed", "Loose", "ForeignOwner"};
    *out << kNames[static_cast<int>(verdict)];
}

void PrintTo(TQuarantineRefusal refusal, std::ostream* out) {
    constexpr const char* kNames[] = {"NoProgramData", "Failed",       "Link",        "NotAFolder",
                                      "Elsewhere",     "ForeignOwner", "NotTightened"};
    *out << kNames[static_cast<int>(refusal)];
}

namespace runstest {
namespace {

namespace fs = std::filesystem;

constexpr ACCESS_MASK kFullControl = FILE_ALL_ACCESS;
constexpr BYTE kHandedDown = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

struct TLocalFree {
    void operator()(void* memory) const { LocalFree(memory); }
};
using TDescriptor = std::unique_ptr<void, TLocalFree>;

TDescriptor FromText(const wchar_t* text) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &descriptor, nullptr)) {
        return nullptr;
    }
    return TDescriptor(descriptor);
}

// The security of the folder at `path`, as the system reads it back.
std::optional<TFolderSecurity> SecurityOf(const fs::path& path) {
    const TOwnedHandle folder(CreateFileW(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return folder.Valid() ? DescribeFolderSecurity(folder.Get()) : std::nullopt;
}

bool NamesEveryone(const TFolderSecurity& security) {
    return std::any_of(security.aces.begin(), security.aces.end(),
                       [](const TAceDescription& ace) { return ace.sid == L"S-1-1-0"; });
}

std::wstring Extended(const fs::path& path) {
    return L"\\\\?\\" + path.wstring();
}

TEST(QuarantineSecurity, AStepIsMadeOwnedByAdministratorsForSystemAndAdministratorsAloneHandedDown) {
    const std::optional<TFolderSecurity> made = DescribeSecurity(QuarantineDescriptor());
    ASSERT_TRUE(made);
    const TFolderSecurity expected{L"S-1-5-32-544",
                                   true,
                                   true,
                                   {{L"S-1-5-18", ACCESS_ALLOWED_ACE_TYPE, kFullControl, kHandedDown},
                                    {L"S-1-5-32-544", ACCESS_ALLOWED_ACE_TYPE, kFullControl, kHandedDown}}};
    EXPECT_EQ(*made, expected);
    EXPECT_EQ(JudgeQuarantineSecurity(*made, L""), TSecurityVerdict::Ours);
}

TEST(QuarantineSecurity, EachDescriptorIsJudgedByItsOwnerThenByWhomItsDaclLetsIn) {
    // The account the cleaner runs as, in these cases.
    constexpr wchar_t kRunning[] = L"S-1-5-21-1-2-3-1000";
    struct Case {
        const char* name;
        const wchar_t* descriptor;
        TSecurityVerdict verdict;
    };
    const Case cases[] = {
        {"ours", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", TSecurityVerdict::Ours},
        {"ours, owned by SYSTEM", L"O:SYD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", TSecurityVerdict::Ours},
        {"ours, owned by the running account", L"O:S-1-5-21-1-2-3-1000D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
         TSecurityVerdict::Ours},
        {"owned by another user", L"O:S-1-5-21-1-2-3-1001D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
         TSecurityVerdict::ForeignOwner},
        {"owned by Everyone", L"O:WDD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", TSecurityVerdict::ForeignOwner},
        {"owned by the Users", L"O:BUD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", TSecurityVerdict::ForeignOwner},
        {"no owner", L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", TSecurityVerdict::ForeignOwner},
        // What Wine reads back of a folder made or set with ours: the mode bits 0700.
        {"SYSTEM and the running account, not protected",
         L"O:S-1-5-21-1-2-3-1000D:(A;OICI;FA;;;SY)(A;OICI;FA;;;S-1-5-21-1-2-3-1000)",
         TSecurityVerdict::Closed},
        {"not protected", L"O:BAD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", TSecurityVerdict::Closed},
        {"not handed down", L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)", TSecurityVerdict::Closed},
        {"less than full control", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FR;;;BA)", TSecurityVerdict::Closed},
        {"Everyone added", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)",
         TSecurityVerdict::Loose},
        {"Users may read", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FR;;;BU)",
         TSecurityVerdict::Loose},
        {"another user may read", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FR;;;S-1-5-21-1-2-3-1001)",
         TSecurityVerdict::Loose},
        {"an entry inherited from above", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIID;FA;;;BA)",
         TSecurityVerdict::Loose},
        {"a denial first", L"O:BAD:P(D;OICI;FA;;;WD)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
         TSecurityVerdict::Loose},
        {"an empty DACL", L"O:BAD:P", TSecurityVerdict::Loose},
        {"no DACL", L"O:BA", TSecurityVerdict::Loose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDescriptor descriptor = FromText(c.descriptor);
        ASSERT_TRUE(descriptor);
        const std::optional<TFolderSecurity> security = DescribeSecurity(descriptor.get());
        ASSERT_TRUE(security);
        EXPECT_EQ(JudgeQuarantineSecurity(*security, kRunning), c.verdict);
    }
    // Without a running account, only SYSTEM and the Administrators own.
    const TDescriptor mine = FromText(L"O:S-1-5-21-1-2-3-1000D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
    const std::optional<TFolderSecurity> security = DescribeSecurity(mine.get());
    ASSERT_TRUE(security);
    EXPECT_EQ(JudgeQuarantineSecurity(*security, L""), TSecurityVerdict::ForeignOwner);
}

TEST(QuarantineSecurity, SettingOurDaclTakesAwayWhatEveryoneWasGiven) {
    const TTempFolder temp;
    const fs::path folder = temp.Path() / "Quarantaine";
    const TDescriptor loose = FromText(L"O:BAD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)");
    SECURITY_ATTRIBUTES attributes{sizeof attributes, loose.get(), FALSE};
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), &attributes));
    const std::optional<TFolderSecurity> before = SecurityOf(folder);
    ASSERT_TRUE(before);
    ASSERT_TRUE(NamesEveryone(*before));

    {
        const TOwnedHandle open(CreateFileW(folder.c_str(), READ_CONTROL | WRITE_DAC,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        ASSERT_TRUE(open.Valid());
        EXPECT_TRUE(SetQuarantineDacl(open.Get()));
    }
    const std::optional<TFolderSecurity> after = SecurityOf(folder);
    ASSERT_TRUE(after);
    EXPECT_FALSE(NamesEveryone(*after));
}

TEST(QuarantineFolder, AFolderMadeFromNothingIsMadeForSystemAndAdministratorsAndOpened) {
    const TTempFolder programData;
    const TQuarantineOpening opening = OpenQuarantineFolderUnder(programData.Path().wstring());

    const fs::path first = programData.Path() / "Brindlecove";
    ASSERT_TRUE(fs::is_directory(first));
    // Wine maps the DACL it was made with to the mode bits: Everyone, who may read what
    // a folder made plainly holds, has nothing here.
    const std::optional<TFolderSecurity> security = SecurityOf(first);
    ASSERT_TRUE(security);
    EXPECT_FALSE(NamesEveryone(*security));
    const std::optional<TFolderSecurity> plain = SecurityOf(programData.Path());
    ASSERT_TRUE(plain);
    EXPECT_TRUE(NamesEveryone(*plain));

    // Wine reads every step as owned by the account the test runs as, with a DACL that
    // lets nobody else in: each is taken, and the folder is opened at its place.
    ASSERT_TRUE(opening.folder) << static_cast<int>(opening.refusal);
    EXPECT_TRUE(SamePath(opening.folder->Path(), Extended(first / "Scourwell" / "Quarantaine")));
    EXPECT_TRUE(fs::is_directory(first / "Scourwell" / "Quarantaine"));
}

TEST(QuarantineFolder, AStepOpenToEveryoneIsClosedBeforeItIsTaken) {
    const TTempFolder programData;
    const fs::path first = programData.Path() / "Brindlecove";
    const TDescriptor loose = FromText(L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)");
    SECURITY_ATTRIBUTES attributes{sizeof attributes, loose.get(), FALSE};
    ASSERT_TRUE(CreateDirectoryW(first.c_str(), &attributes));
    const std::optional<TFolderSecurity> before = SecurityOf(first);
    ASSERT_TRUE(before);
    ASSERT_TRUE(NamesEveryone(*before));

    const TQuarantineOpening opening = OpenQuarantineFolderUnder(programData.Path().wstring());

    EXPECT_TRUE(opening.folder);
    const std::optional<TFolderSecurity> after = SecurityOf(first);
    ASSERT_TRUE(after);
    EXPECT_FALSE(NamesEveryone(*after));
}

TEST(QuarantineFolder, TheSystemsProgramDataIsWhereItIsLookedFor) {
    PWSTR known = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &known)));
    const fs::path programData(known);
    CoTaskMemFree(known);
    const fs::path first = programData / "Brindlecove";
    fs::remove_all(first);
    ASSERT_FALSE(fs::exists(first));

    bool opened = false;
    std::wstring where;
    {
        const TQuarantineOpening opening = OpenQuarantineFolder();
        opened = opening.folder.has_value();
        where = opened ? opening.folder->Path() : L"";
    }
    const bool made = fs::is_directory(first / "Scourwell" / "Quarantaine");
    fs::remove_all(first);

    EXPECT_TRUE(made);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(SamePath(where, Extended(first / "Scourwell" / "Quarantaine")));
}

TEST(QuarantineFolder, AStepThatIsAFileIsRefusedAndLeftAsItWas) {
    const TTempFolder programData;
    const fs::path file = programData.Write("Brindlecove", BytesOf("not a folder"));

    const TQuarantineOpening opening = OpenQuarantineFolderUnder(programData.Path().wstring());

    EXPECT_FALSE(opening.folder);
    EXPECT_EQ(opening.refusal, TQuarantineRefusal::NotAFolder);
    EXPECT_EQ(opening.step, Extended(file));
    std::ifstream in(file, std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "not a folder");
}

// ctest makes quarantine_links/Brindlecove, a Unix symbolic link to the folder
// quarantine_links/elsewhere beside it, before this test. Wine follows it even when told
// not to, as a plain folder: where it leads, not its attributes, gives it away.
TEST(QuarantineFolder, AStepThatIsALinkIsRefusedAndNothingIsMadeWhereItLeads) {
    const fs::path programData = fs::current_path() / "quarantine_links";
    ASSERT_TRUE(fs::is_directory(programData / "elsewhere")) << "made by the test quarantine_folder_links";

    const TQuarantineOpening opening = OpenQuarantineFolderUnder(programData.wstring());

    EXPECT_FALSE(opening.folder);
    EXPECT_EQ(opening.refusal, TQuarantineRefusal::Elsewhere);
    EXPECT_EQ(opening.step, Extended(programData / "Brindlecove"));
    EXPECT_TRUE(fs::is_empty(programData / "elsewhere"));
}

}  // namespace
}  // namespace runstest
