/*
 * Builds the callback that erases each hit's file, then tries its start-up entry even if erasing
 * failed.
 */
#include "cleaning.h"

#include <utility>

#include "run_texts.h"

THitAddition CleaningAddition(TSweepView& view, TRemovals removals) {
    // The view is held by reference and must outlive this callback.
    return [&view, removals = std::move(removals)](const std::wstring& folder, const std::wstring& name) {
        view.AppendReport(removals.deleteFile(folder + name) ? kFileErased : kFileNotErased);
        view.AppendReport(removals.removeAutorun(folder, name) ? kAutorunRemoved : kAutorunNotRemoved);
        view.AppendReport(kHitEnd);
    };
}
