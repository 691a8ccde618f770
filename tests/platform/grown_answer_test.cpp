// A Win32 text answer of unknown length, whichever way the call counts: the length
// without its NUL, with it, or the buffer's size when it cut the text.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "grown_answer_win.h"

namespace runstest {
namespace {

enum class TCounting { WithoutNul, WithNul, CutsAtSize };

// A call that answers `text` the way `counting` says, and how often it was asked.
struct TFakeCall {
    std::wstring text;
    TCounting counting;
    int asked = 0;

    DWORD operator()(wchar_t* buffer, DWORD size) {
        ++asked;
        const DWORD needed = static_cast<DWORD>(text.size()) + 1;
        if (needed > size) {
            if (counting == TCounting::CutsAtSize) {
                std::copy_n(text.begin(), size, buffer);
                return size;
            }
            return needed;
        }
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
        return counting == TCounting::WithNul ? needed : needed - 1;
    }
};

TEST(GrownAnswer, TheWholeTextWhicheverWayTheCallCounts) {
    const std::wstring shortText = L"C:\\WINDOWS";
    const std::wstring longText = L"C:\\" + std::wstring(1500, L'x');
    const std::wstring atTheFirstSize(MAX_PATH, L'y');  // fits only with room for its NUL
    for (const TCounting counting : {TCounting::WithoutNul, TCounting::WithNul, TCounting::CutsAtSize}) {
        for (const std::wstring& text : {shortText, longText, atTheFirstSize, std::wstring()}) {
            SCOPED_TRACE(static_cast<int>(counting));
            SCOPED_TRACE(text.size());
            TFakeCall call{text, counting};
            if (text.empty() && counting != TCounting::WithNul) {
                EXPECT_EQ(GrownAnswer(std::ref(call)), std::nullopt) << "0 is the calls' failure";
            } else {
                EXPECT_EQ(GrownAnswer(std::ref(call)), text);
            }
            EXPECT_LE(call.asked, 4);
        }
    }
}

TEST(GrownAnswer, AFailedCallOrAnEndlessOneGivesNothing) {
    EXPECT_EQ(GrownAnswer([](wchar_t*, DWORD) -> DWORD { return 0; }), std::nullopt);
    int asked = 0;
    EXPECT_EQ(GrownAnswer([&asked](wchar_t*, DWORD size) -> DWORD {
                  ++asked;
                  return size + 1;
              }),
              std::nullopt);
    EXPECT_LT(asked, 20);
}

}  // namespace
}  // namespace runstest
