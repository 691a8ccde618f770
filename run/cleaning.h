// The cleaning run's addition at each hit: erase the file, remove its start-up
// entry, and tell the report both outcomes.
#pragma once

#include <functional>
#include <string>

#include "sweep.h"

// The two removal operations, as the cleaning dialog provides them. The file is erased
// through the opening it was read by; `path` names it.
struct TRemovals {
    std::function<TErase(const std::wstring& path, TOpenedFile& file)> deleteFile;
    std::function<bool(const std::wstring& folder, const std::wstring& fileName)> removeAutorun;
};

// Tells `report`, in order and each as soon as its step is done, the erase's outcome
// (Erased) and the start-up entry's (StartupValuesRemoved): the cleanup is tried
// whatever the erase gave, and is given the folder and the bare file name.
THitAddition CleaningAddition(TRunReport& report, TRemovals removals);
