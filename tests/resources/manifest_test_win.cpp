// The application manifest, as Windows reads it into the process's activation context.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "module_resource.h"

namespace {

struct LibraryDeleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using LibraryOwner = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryDeleter>;

// What QueryActCtxW tells of the process's default activation context (null handle).
template <typename Info>
bool QueryProcessContext(ACTIVATION_CONTEXT_INFO_CLASS infoClass, Info* info, SIZE_T size) {
    SIZE_T written = 0;
    return QueryActCtxW(0, nullptr, nullptr, infoClass, info, size, &written);
}

TEST(Manifest, IsEmbeddedAsTheProcessManifest) {
    const std::string_view manifest = ModuleResource(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    EXPECT_NE(manifest.find("<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\""), std::string_view::npos);
    // It names the architecture of the build it is part of, or Windows refuses it.
    EXPECT_NE(manifest.find("processorArchitecture=\"" SCOURWELL_MANIFEST_ARCH "\""), std::string_view::npos);
}

TEST(Manifest, GivesTheProcessCommonControls6) {
    // The dependency redirects comctl32.dll to the side-by-side assembly of version 6.
    // (Wine's copy there answers DllGetVersion with 5.81, so the place is what tells.)
    ACTCTX_SECTION_KEYED_DATA data{};
    data.cbSize = sizeof data;
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                         L"comctl32.dll", &data))
        << "error " << GetLastError();
    LibraryOwner comctl(LoadLibraryW(L"comctl32.dll"));
    ASSERT_NE(comctl, nullptr);
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(comctl.get(), path.data(), static_cast<DWORD>(path.size())));
    CharLowerW(path.data());
    const std::wstring assembly =
        L"\\" SCOURWELL_MANIFEST_ARCH "_microsoft.windows.common-controls_6595b64144ccf1df_6.0.";
    EXPECT_NE(path.find(assembly), std::wstring::npos) << "comctl32.dll loaded from " << path;
}

TEST(Manifest, DeclaresSystemDpiAwareness) {
    // Wine makes every process system-aware, so ask for the setting itself.
    wchar_t value[16] = L"unset";
    SIZE_T written = 0;
    ASSERT_TRUE(QueryActCtxSettingsW(0, nullptr, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                     L"dpiAware", value, std::size(value), &written))
        << "error " << GetLastError();
    EXPECT_STREQ(value, L"true");
    EXPECT_TRUE(IsProcessDPIAware());
}

TEST(Manifest, AsksForTheHighestAvailableRights) {
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION info{};
    info.RunLevel = static_cast<ACTCTX_REQUESTED_RUN_LEVEL>(0xdead);
    ASSERT_TRUE(QueryProcessContext(RunlevelInformationInActivationContext, &info, sizeof info))
        << "error " << GetLastError();
    EXPECT_EQ(info.RunLevel, ACTCTX_RUN_LEVEL_HIGHEST_AVAILABLE);
    EXPECT_EQ(info.UiAccess, 0u);
}

// Windows 7 is the oldest system the program runs on (its folder listing needs it), so
// Vista is not named.
TEST(Manifest, NamesWindows7To11AsSupported) {
    // The layout of each element grew over Windows versions (Wine has the newer one), so
    // look for each system's identifier anywhere in the answer.
    std::vector<BYTE> answer(1024, 0xcc);
    ASSERT_TRUE(
        QueryProcessContext(CompatibilityInformationInActivationContext, answer.data(), answer.size()))
        << "error " << GetLastError();
    DWORD count = 0xdeadbeef;
    std::memcpy(&count, answer.data(), sizeof count);
    EXPECT_EQ(count, 4u);
    struct Case {
        const char* name;
        GUID id;
        bool named;
    };
    constexpr Case kCases[] = {
        {"Windows Vista",
         {0xe2011457, 0x1546, 0x43c5, {0xa5, 0xfe, 0x00, 0x8d, 0xee, 0xe3, 0xd3, 0xf0}},
         false},
        {"Windows 7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}, true},
        {"Windows 8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}, true},
        {"Windows 8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}, true},
        {"Windows 10 and 11",
         {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},
         true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto* first = reinterpret_cast<const BYTE*>(&c.id);
        EXPECT_EQ(std::search(answer.begin(), answer.end(), first, first + sizeof c.id) != answer.end(),
                  c.named);
    }
}

}  // namespace
