#include "damage_walk.h"

#include <algorithm>
#include <set>
#include <utility>

#include "ascii_case.h"
#include "worm_damage.h"

namespace {

// A folder listed whose subfolders are still to be walked: the lengths of its text and
// of where it leads, and its subfolders, the next one last, each as its name (ending in
// a backslash) and the end of where it leads, past the folder's own.
struct TPendingLevel {
    std::size_t folderLength = 0;
    std::size_t whereLength = 0;
    std::vector<std::pair<std::wstring, std::wstring>> subfolders;
};

class TDamageWalk {
  public:
    TDamageWalk(TDamageSource& source, TDamageView& view) : source_(source), view_(view) {}

    // The texts of the resolved tops: only a folder that is one of them can be reached
    // twice (within one tree, each folder leads where its parent's listing says).
    void KnowTop(const std::wstring& resolved) {
        tops_.insert(AsciiUpper(resolved));
        topLengths_.insert(resolved.size());
    }

    // Walks `top` and its subfolders: one branch held at a time, as the text of the
    // folder being walked and, per level, the subfolders left to walk.
    void WalkTree(const std::wstring& top, const std::wstring& resolved) {
        if (!FirstVisit(resolved)) {
            return;
        }
        folder_ = top;
        where_ = resolved;
        std::vector<TPendingLevel> branch;
        for (;;) {
            TPendingLevel level{folder_.size(), where_.size(), {}};
            for (const std::wstring& sub : WalkFolder()) {
                if (auto next = ResolveSubfolder(sub)) {
                    level.subfolders.emplace_back(sub, std::move(*next));
                }
            }
            std::reverse(level.subfolders.begin(), level.subfolders.end());
            branch.push_back(std::move(level));
            while (!branch.empty() && branch.back().subfolders.empty()) {
                branch.pop_back();
            }
            if (branch.empty()) {
                return;
            }
            TPendingLevel& parent = branch.back();
            auto [name, whereEnd] = std::move(parent.subfolders.back());
            parent.subfolders.pop_back();
            folder_.resize(parent.folderLength);
            folder_ += name;
            where_.resize(parent.whereLength);
            where_ += whereEnd;
        }
    }

    void PassOver(const std::wstring& path, TFolderFault why) {
        if (why == TFolderFault::OtherMount) {
            ++tally_.mounts;
        } else {
            ++tally_.unlisted;
        }
        view_.PassedOver(path, why);
    }

    const TDamageTally& Tally() const { return tally_; }

  private:
    bool FirstVisit(const std::wstring& resolved) {
        if (!topLengths_.contains(resolved.size())) {
            return true;
        }
        const std::wstring key = AsciiUpper(resolved);
        return !tops_.contains(key) || walked_.insert(key).second;
    }

    // Where the subfolder `sub` of the folder being walked leads, past where the folder
    // leads; nullopt when it is not to be walked (gone, passed over, or a top walked).
    std::optional<std::wstring> ResolveSubfolder(const std::wstring& sub) {
        const std::wstring path = folder_ + sub;
        TResolvedFolder now = source_.Resolve(path);
        if (now.fault == TFolderFault::Missing) {
            return std::nullopt;  // gone since it was listed
        }
        if (now.fault != TFolderFault::None) {
            PassOver(path, now.fault);
            return std::nullopt;
        }
        // Listed as a plain folder, it must lead to the folder's own place and that name.
        const std::wstring expected = where_ + sub;
        if (now.where.size() != expected.size() || AsciiUpper(now.where) != AsciiUpper(expected)) {
            PassOver(path, TFolderFault::Elsewhere);
            return std::nullopt;
        }
        if (!FirstVisit(now.where)) {
            return std::nullopt;
        }
        return now.where.substr(where_.size());
    }

    // Lists the folder being walked, reads its candidates, and gives the names of its
    // plain subfolders, each ending in a backslash.
    std::vector<std::wstring> WalkFolder() {
        std::vector<TDamageEntry> entries;
        if (const TFolderFault fault = source_.List(folder_, entries); fault != TFolderFault::None) {
            PassOver(folder_, fault);
            return {};
        }
        ++tally_.folders;
        std::vector<std::wstring> subfolders;
        for (const TDamageEntry& entry : entries) {
            if (entry.link) {
                continue;
            }
            if (entry.fault != TFolderFault::None) {
                Refused(entry);
            } else if (entry.folder) {
                subfolders.push_back(entry.name + L"\\");
            } else if (MayBeDestroyed(entry.size)) {
                Examine(entry.name);
            }
        }
        view_.Progress(tally_);
        return subfolders;
    }

    // An entry the source could not look at, or one mounted over: a folder is passed
    // over, a file of a destroyed document's size (or of a size not known) not read.
    void Refused(const TDamageEntry& entry) {
        if (entry.fault == TFolderFault::Missing) {
            return;  // gone since it was listed
        }
        if (entry.folder) {
            PassOver(folder_ + entry.name + L"\\", entry.fault);
        } else if (entry.fault == TFolderFault::OtherMount) {
            if (MayBeDestroyed(entry.size)) {
                PassOver(folder_ + entry.name, entry.fault);
            }
        } else {
            ++tally_.unread;
            view_.NotRead(folder_ + entry.name);
        }
    }

    void Examine(const std::wstring& name) {
        const std::optional<std::string> start = source_.ReadStart(folder_, where_, name, kDamageReadBytes);
        if (!start) {
            ++tally_.unread;
            view_.NotRead(folder_ + name);
        } else if (IsDestroyedDocument(*start)) {
            ++tally_.destroyed;
            view_.Destroyed(folder_ + name);
        }
    }

    TDamageSource& source_;
    TDamageView& view_;
    TDamageTally tally_;
    std::set<std::wstring> tops_, walked_;
    std::set<std::size_t> topLengths_;
    std::wstring folder_, where_;  // the folder being walked, and where it leads
};

}  // namespace

TDamageTally WalkForDamage(TDamageSource& source, TDamageView& view, std::span<const std::wstring> tops) {
    TDamageWalk walk(source, view);
    // Every top resolved before any is walked, as a run resolves its folders.
    std::vector<TResolvedFolder> resolved;
    for (const std::wstring& top : tops) {
        resolved.push_back(source.Resolve(top));
        if (resolved.back().fault == TFolderFault::None) {
            walk.KnowTop(resolved.back().where);
        }
    }
    for (std::size_t i = 0; i < tops.size(); ++i) {
        if (resolved[i].fault == TFolderFault::None) {
            walk.WalkTree(tops[i], resolved[i].where);
        } else {
            walk.PassOver(tops[i], resolved[i].fault);
        }
    }
    return walk.Tally();
}
