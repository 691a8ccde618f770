#include "cleaning.h"

#include <utility>

#include "run_texts.h"

namespace {

std::wstring EraseText(TErase erase) {
    switch (erase) {
        case TErase::Erased:
            return kFileErased;
        case TErase::NameOnly:
            return kFileNameOnlyErased;
        default:
            return kFileNotErased;
    }
}

}  // namespace

THitAddition CleaningAddition(TSweepView& view, TRemovals removals) {
    return [&view, removals = std::move(removals)](const std::wstring& folder, const std::wstring& name,
                                                   TOpenedFile& file) {
        view.AppendReport(EraseText(removals.deleteFile(folder + name, file)));
        view.AppendReport(removals.removeAutorun(folder, name) ? kAutorunRemoved
                                                               : std::wstring(kAutorunNotRemoved));
        view.AppendReport(kHitEnd);
    };
}
