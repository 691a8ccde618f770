// The cleaning run's addition at each hit: erase the file, remove its start-up
// entry, and report both outcomes under the hit's report line.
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

// Appends to `report`, in order and each as soon as its step is done: the erase's
// outcome, the start-up entry's outcome (the cleanup is tried whatever the erase gave;
// it is given the folder and the bare file name), and "\r\r".
THitAddition CleaningAddition(TRunReport& report, TRemovals removals);
