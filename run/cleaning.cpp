/*
 * Builds the function run at each hit, which passes both removals' results to the report.
 */
#include "cleaning.h"

#include <utility>

THitAddition CleaningAddition(TRunReport& report, TRemovals removals) {
    // The report is held by reference and must outlive this function.
    return [&report, removals = std::move(removals)](const std::wstring& folder, const std::wstring& name,
                                                     TOpenedFile& file) {
        report.Erased(removals.deleteFile(folder + name, file));
        report.StartupValuesRemoved(removals.removeAutorun(folder, name));
    };
}
