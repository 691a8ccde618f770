/*
 * Picks a view's subfolder names from fixed tables, then asks the caller's predicate about the
 * Windows folder and those names until one matches.
 */
#include "command_folders.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kSixtyFourBit[] = {L"system", L"system32"};
constexpr std::wstring_view kThirtyTwoBit[] = {L"system", L"system32", L"SysWOW64"};

}  // namespace

// The span points into a static array, so it never dangles.
std::span<const std::wstring_view> CommandSubfolders(TRunKeyView view) {
    if (view == TRunKeyView::ThirtyTwoBit) {
        return kThirtyTwoBit;
    }
    return kSixtyFourBit;
}

bool BareNamesFindFiles(TRunKeyView view, const TIsWindowsFolder& fileFolderIs) {
    const std::span<const std::wstring_view> subfolders = CommandSubfolders(view);
    return fileFolderIs(L"") || std::any_of(subfolders.begin(), subfolders.end(), fileFolderIs);
}
