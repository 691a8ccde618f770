// The walk for destroyed documents over folders held in memory: what it reads, what it
// enters, what it walks once, and what it passes over.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "damage_walk.h"

namespace runstest {
namespace {

// The text is 30 characters long and its line end brings it to 32 bytes. The walk also accepts the
// bare 30 bytes, and 31 with a lone line feed.
const std::string kDestroyed = "DATA Error [47 0F 94 93 F4 K5]\r\n";

// Folders as a map from a folder's text to its entries; a folder resolves to itself
// unless `leadsTo` says otherwise. Files hold their content; every read is noted.
class TMemoryFolders : public TDamageSource {
  public:
    // A folder is there when it has a key, even with no entries. Keys end in a backslash, because
    // paths are made by plain concatenation of folder and name.
    std::map<std::wstring, std::vector<TDamageEntry>> folders;
    std::map<std::wstring, std::wstring> leadsTo;
    std::set<std::wstring> unlistable;
    std::map<std::wstring, TFolderFault> unresolved;  // there, but where it leads cannot be told
    std::map<std::wstring, std::string> contents;     // by full path
    std::vector<std::wstring> read, listed;

    // The listed size comes from the content itself, so what the walk decides from a listing
    // agrees with what a read would give. The folder's key is created if it was not there.
    void File(const std::wstring& folder, const std::wstring& name, const std::string& content) {
        folders[folder].push_back({name, content.size(), false, false});
        contents[folder + name] = content;
    }
    // The entry alone would give a child that is listed but resolves as Missing; the bare
    // subscript at the end gives it an empty listing of its own. `parent` must end in a backslash.
    void Folder(const std::wstring& parent, const std::wstring& name, bool link = false) {
        folders[parent].push_back({name, 0, true, link});
        folders[parent + name + L"\\"];
    }

    // The order lets a test override a folder that is there: a fault in `unresolved` wins, then a
    // target in `leadsTo`, and only then does the folder stand for itself.
    TResolvedFolder Resolve(const std::wstring& folder) override {
        if (const auto why = unresolved.find(folder); why != unresolved.end()) {
            return {{}, why->second};
        }
        if (const auto to = leadsTo.find(folder); to != leadsTo.end()) {
            return {to->second};
        }
        // Asked with contains, since a subscript would create the folder and make the next
        // question about it succeed.
        return folders.contains(folder) ? TResolvedFolder{folder}
                                        : TResolvedFolder{{}, TFolderFault::Missing};
    }
    TFolderFault List(const std::wstring& folder, std::vector<TDamageEntry>& entries) override {
        // Noted before the refusal below, so `listed` holds attempts as well as successes.
        listed.push_back(folder);
        if (unlistable.contains(folder)) {
            return TFolderFault::Unreadable;
        }
        entries = folders[folder];
        return TFolderFault::None;
    }
    std::optional<std::string> ReadStart(const std::wstring& folder, const std::wstring&,
                                         const std::wstring& name, std::size_t most) override {
        // Every read is noted whatever it returns, which is how a test shows that a file was not
        // opened. `most` cuts a longer content; a shorter one comes back whole.
        read.push_back(folder + name);
        return contents[folder + name].substr(0, most);
    }
};

class TNotedView : public TDamageView {
  public:
    std::vector<std::wstring> destroyed, passedOver, notRead;
    std::vector<TFolderFault> why;
    int progress = 0;
    void Destroyed(const std::wstring& path) override { destroyed.push_back(path); }
    void PassedOver(const std::wstring& folder, TFolderFault fault) override {
        // The two vectors grow together: passedOver[i] was passed over for why[i].
        passedOver.push_back(folder);
        why.push_back(fault);
    }
    void NotRead(const std::wstring& path) override { notRead.push_back(path); }
    void Progress(const TDamageTally&) override { ++progress; }
};

TEST(DamageWalk, ReadsOnlyFilesOfADestroyedDocumentsSizeAndReportsTheDestroyed) {
    TMemoryFolders source;
    source.File(L"C:\\", L"racine.pdf", kDestroyed);
    source.Folder(L"C:\\", L"Users");
    source.Folder(L"C:\\Users\\", L"Jean");
    // Sizes 30, 31 and 32 lead to a read, and the content then decides: notes.txt has 31 bytes of
    // something else, so it is read but not reported. gros.doc holds the damage text from byte 9
    // on, but its 46 bytes rule it out unread.
    source.File(L"C:\\Users\\Jean\\", L"lettre.doc", "DATA Error [47 0F 94 93 F4 K5]");
    source.File(L"C:\\Users\\Jean\\", L"bilan.xls", "DATA Error [47 0F 94 93 F4 K5]\n");
    source.File(L"C:\\Users\\Jean\\", L"notes.txt", std::string(31, 'n'));
    source.File(L"C:\\Users\\Jean\\", L"gros.doc", "Rapport\r\n" + kDestroyed + "suite");
    source.File(L"C:\\Users\\Jean\\", L"vide.doc", "");
    source.File(L"C:\\Users\\Jean\\", L"deux.doc", kDestroyed + "\r\n");
    TNotedView view;
    const std::vector<std::wstring> tops = {L"C:\\"};
    const TDamageTally tally = WalkForDamage(source, view, tops);
    EXPECT_EQ(view.destroyed, (std::vector<std::wstring>{L"C:\\racine.pdf", L"C:\\Users\\Jean\\lettre.doc",
                                                         L"C:\\Users\\Jean\\bilan.xls"}));
    // The larger, the empty and the 34-byte files are never opened.
    EXPECT_EQ(source.read,
              (std::vector<std::wstring>{L"C:\\racine.pdf", L"C:\\Users\\Jean\\lettre.doc",
                                         L"C:\\Users\\Jean\\bilan.xls", L"C:\\Users\\Jean\\notes.txt"}));
    EXPECT_EQ(tally.destroyed, 3);
    EXPECT_EQ(tally.folders, 3);
    EXPECT_EQ(tally.unlisted, 0);
    EXPECT_EQ(view.progress, 3);
}

TEST(DamageWalk, NeverEntersALinkAndWalksAFolderReachedTwiceOnce) {
    TMemoryFolders source;
    source.Folder(L"C:\\", L"Partage");
    source.File(L"C:\\Partage\\", L"compta.xls", kDestroyed);
    source.Folder(L"C:\\", L"Raccourci", true);  // a junction to C:\Partage
    // The link holds the same file as its target, so entering it would show up as a second
    // destroyed path and a third listing.
    source.File(L"C:\\Raccourci\\", L"compta.xls", kDestroyed);
    source.folders[L"P:\\"];
    source.leadsTo[L"P:\\"] = L"C:\\Partage\\";  // the share named by another spelling
    TNotedView view;
    const std::vector<std::wstring> tops = {L"C:\\", L"C:\\PARTAGE\\", L"P:\\"};
    const TDamageTally tally = WalkForDamage(source, view, tops);
    EXPECT_EQ(view.destroyed, std::vector<std::wstring>{L"C:\\Partage\\compta.xls"});
    EXPECT_EQ(source.listed, (std::vector<std::wstring>{L"C:\\", L"C:\\Partage\\"}));
    EXPECT_EQ(tally.destroyed, 1);
}

TEST(DamageWalk, PassesOverWhatItCannotListOrWhatALinkTookThePlaceOf) {
    TMemoryFolders source;
    source.Folder(L"C:\\", L"Verrouillé");
    source.unlistable.insert(L"C:\\Verrouillé\\");
    source.Folder(L"C:\\", L"Remplacé");
    // Remplacé is listed as a plain folder, not as a link, yet resolves elsewhere, as when it is
    // swapped after the listing. Its a.doc must stay unreported.
    source.leadsTo[L"C:\\Remplacé\\"] = L"C:\\Windows\\System32\\";
    source.File(L"C:\\Remplacé\\", L"a.doc", kDestroyed);
    source.File(L"C:\\", L"b.doc", kDestroyed);
    TNotedView view;
    // A link in place of a folder is seen as its parent is walked; a folder that does not
    // list, when it comes to its turn.
    const std::vector<std::wstring> tops = {L"C:\\", L"E:\\absent\\"};
    const TDamageTally tally = WalkForDamage(source, view, tops);
    EXPECT_EQ(view.destroyed, std::vector<std::wstring>{L"C:\\b.doc"});
    EXPECT_EQ(view.passedOver,
              (std::vector<std::wstring>{L"C:\\Remplacé\\", L"C:\\Verrouillé\\", L"E:\\absent\\"}));
    // A top that is not there counts too, unlike a listed subfolder that resolves as Missing.
    EXPECT_EQ(tally.unlisted, 3);
}

TEST(DamageWalk, AListedFolderThatDoesNotResolveIsNamedAndCountedAndOnlyOneGoneIsNot) {
    TMemoryFolders source;
    source.Folder(L"C:\\", L"Profond");  // a path too long, or a name the system cannot take back
    // `unresolved` is consulted before `folders`, so the folder stays in its parent's listing
    // while the question of where it leads fails.
    source.unresolved[L"C:\\Profond\\"] = TFolderFault::Unreadable;
    source.Folder(L"C:\\", L"Plein");
    source.unresolved[L"C:\\Plein\\"] = TFolderFault::TooManyOpen;
    source.Folder(L"C:\\", L"Parti");
    source.unresolved[L"C:\\Parti\\"] = TFolderFault::Missing;  // gone since it was listed
    source.File(L"C:\\", L"b.doc", kDestroyed);
    TNotedView view;
    const std::vector<std::wstring> tops = {L"C:\\"};
    const TDamageTally tally = WalkForDamage(source, view, tops);
    EXPECT_EQ(view.passedOver, (std::vector<std::wstring>{L"C:\\Profond\\", L"C:\\Plein\\"}));
    // The view gets the fault as Resolve gave it, so it can tell TooManyOpen from Unreadable.
    EXPECT_EQ(view.why, (std::vector<TFolderFault>{TFolderFault::Unreadable, TFolderFault::TooManyOpen}));
    EXPECT_EQ(tally.unlisted, 2);
    EXPECT_EQ(view.destroyed, std::vector<std::wstring>{L"C:\\b.doc"});
}

TEST(DamageWalk, FoldersWhoseNamesDifferOnlyInCaseOnACaseSensitiveVolumeAreEachWalked) {
    TMemoryFolders source;
    // The map compares its keys exactly, so Docs and DOCS are two folders with a file each. A walk
    // that remembered folders without regard to case would skip the second and miss b.doc.
    source.Folder(L"C:\\", L"Docs");
    source.File(L"C:\\Docs\\", L"a.doc", kDestroyed);
    source.Folder(L"C:\\", L"DOCS");
    source.File(L"C:\\DOCS\\", L"b.doc", kDestroyed);
    TNotedView view;
    const std::vector<std::wstring> tops = {L"C:\\"};
    const TDamageTally tally = WalkForDamage(source, view, tops);
    EXPECT_EQ(view.destroyed, (std::vector<std::wstring>{L"C:\\Docs\\a.doc", L"C:\\DOCS\\b.doc"}));
    EXPECT_EQ(tally.folders, 3);
}

}  // namespace
}  // namespace runstest
