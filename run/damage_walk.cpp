#include "damage_walk.h"

#include <set>
#include <utility>

#include "ascii_case.h"
#include "worm_damage.h"

namespace {

class TDamageWalk {
  public:
    TDamageWalk(TDamageSource& source, TDamageView& view) : source_(source), view_(view) {}

    void WalkTree(const std::wstring& top, const std::wstring& resolved) {
        if (!FirstVisit(resolved)) {
            return;
        }
        // (folder, where it resolved to); the first subfolder listed is walked first.
        std::vector<std::pair<std::wstring, std::wstring>> pending = {{top, resolved}};
        while (!pending.empty()) {
            const auto [folder, where] = std::move(pending.back());
            pending.pop_back();
            const std::vector<std::wstring> inside = WalkFolder(folder, where);
            std::vector<std::pair<std::wstring, std::wstring>> next;
            for (const std::wstring& sub : inside) {
                const std::optional<std::wstring> now = source_.Resolve(folder + sub);
                if (!now) {
                    continue;  // gone since it was listed
                }
                if (AsciiUpper(*now) != AsciiUpper(where + sub)) {
                    // Listed as a plain folder, it now leads elsewhere: a link took its place.
                    PassOver(folder + sub);
                } else if (FirstVisit(*now)) {
                    next.emplace_back(folder + sub, *now);
                }
            }
            pending.insert(pending.end(), std::make_move_iterator(next.rbegin()),
                           std::make_move_iterator(next.rend()));
        }
    }

    void PassOver(const std::wstring& folder) {
        ++tally_.unlisted;
        view_.PassedOver(folder);
    }

    const TDamageTally& Tally() const { return tally_; }

  private:
    bool FirstVisit(const std::wstring& resolved) { return walked_.insert(AsciiUpper(resolved)).second; }

    // Lists `folder`, reads its candidates, and gives the names of its plain subfolders,
    // each ending in a backslash.
    std::vector<std::wstring> WalkFolder(const std::wstring& folder, const std::wstring& resolved) {
        std::vector<TDamageEntry> entries;
        if (!source_.List(folder, entries)) {
            PassOver(folder);
            return {};
        }
        ++tally_.folders;
        std::vector<std::wstring> subfolders;
        for (const TDamageEntry& entry : entries) {
            if (entry.link) {
                continue;
            }
            if (entry.folder) {
                subfolders.push_back(entry.name + L"\\");
            } else if (MayBeDestroyed(entry.size)) {
                Examine(folder, resolved, entry.name);
            }
        }
        view_.Progress(tally_);
        return subfolders;
    }

    void Examine(const std::wstring& folder, const std::wstring& resolved, const std::wstring& name) {
        const std::optional<std::string> start = source_.ReadStart(folder, resolved, name, kDamageReadBytes);
        if (!start) {
            ++tally_.unread;
            view_.NotRead(folder + name);
        } else if (IsDestroyedDocument(*start)) {
            ++tally_.destroyed;
            view_.Destroyed(folder + name);
        }
    }

    TDamageSource& source_;
    TDamageView& view_;
    TDamageTally tally_;
    std::set<std::wstring> walked_;
};

}  // namespace

TDamageTally WalkForDamage(TDamageSource& source, TDamageView& view, std::span<const std::wstring> tops) {
    TDamageWalk walk(source, view);
    // Every top resolved before any is walked, as a run resolves its folders.
    std::vector<std::optional<std::wstring>> resolved;
    for (const std::wstring& top : tops) {
        resolved.push_back(source.Resolve(top));
    }
    for (std::size_t i = 0; i < tops.size(); ++i) {
        if (resolved[i]) {
            walk.WalkTree(tops[i], *resolved[i]);
        } else {
            walk.PassOver(tops[i]);
        }
    }
    return walk.Tally();
}
