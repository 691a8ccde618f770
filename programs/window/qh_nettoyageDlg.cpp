#include "qh_nettoyageDlg.h"

#include <optional>

#include "kept_cleaning_win.h"
#include "qh_nettoyageDlg_layout.h"
#include "startup_policy.h"
#include "version.h"

TNettoyageDlg* NettoyageDlg = nullptr;

namespace {

// A cleaning keeps a copy of each file it erases in the machine's quarantine, where the
// console lists and restores it, the oldest copies removed first. Where the quarantine
// cannot be used, nothing is erased or removed: each hit says its file was not.
void WithCleaningPlan(const TTextReport& report, const std::function<void(const TRunPlan&)>& run) {
    TQuarantineOpening opening = OpenQuarantineFolder();
    std::optional<TQuarantineStore> store;
    if (opening.folder) {
        store.emplace(std::move(*opening.folder));
        store->Prune(NowTicks());
    }
    TKeepingRemovals keeping(
        TCopies::Kept, store ? &*store : nullptr, kWindowStartupPolicy,
        [&report] { return report.LastVirus(); }, [](const std::wstring&) { return true; }, "Scourwell",
        SCOURWELL_PRODUCT_VERSION_TEXT);
    run(CleaningPlan(keeping.Removals()));
}

}  // namespace

TNettoyageDlg::TNettoyageDlg() : TRunDialog(layouts::kNettoyageDlg, &WithCleaningPlan) {}
