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
        case TErase::Replaced:
            return kFileReplacedNotErased;
        case TErase::Refused:
            break;
    }
    return kFileNotErased;
}

}  // namespace

THitAddition CleaningAddition(TRunReport& report, TRemovals removals) {
    return [&report, removals = std::move(removals)](const std::wstring& folder, const std::wstring& name,
                                                     TOpenedFile& file) {
        report.Append(EraseText(removals.deleteFile(folder + name, file)));
        report.Append(removals.removeAutorun(folder, name) ? kAutorunRemoved
                                                           : std::wstring(kAutorunNotRemoved));
        report.Append(kHitEnd);
    };
}
