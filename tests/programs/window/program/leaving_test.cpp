// Leaving the real program: "&Quitter" probes the product's mutex "Brindlecove" and
// shows the advice dialog unless it already existed; the close box leaves at once.
// Exit code 0 in every case.
#include <optional>

#include "fixture.h"

namespace programtest {
namespace {

// The maker's product, as far as the program can tell: a process holding the mutex.
class ProductRunning {
  public:
    ProductRunning() : mutex_(CreateMutexW(nullptr, FALSE, L"Brindlecove")) {}
    ~ProductRunning() { CloseHandle(mutex_); }
    ProductRunning(const ProductRunning&) = delete;
    ProductRunning& operator=(const ProductRunning&) = delete;

  private:
    HANDLE mutex_;
};

bool MutexExists() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Brindlecove");
    if (!mutex)
        return false;
    CloseHandle(mutex);
    return true;
}

enum class Leave { QuitterClick, AltQ, CloseBox };

void LeaveBy(const Program& program, Leave how) {
    switch (how) {
        case Leave::QuitterClick:
            PostClick(program.Control(kMainCaption, L"&Quitter"));
            break;
        case Leave::AltQ:
            PostAltKey(program, L'q');
            break;
        case Leave::CloseBox:
            PostMessageW(program.Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
    }
}

// The program ends by itself: were the advice dialog shown, it would wait for its
// "&OK", which nobody presses here.
TEST(ProgramLeaving, WithoutTheAdviceDialogWhenTheProductRunsOrByTheCloseBox) {
    struct Case {
        const char* name;
        bool productRunning;
        Leave how;
    };
    const Case cases[] = {
        {"Quitter, product running", true, Leave::QuitterClick},
        {"Alt+Q, product running", true, Leave::AltQ},
        {"close box, product running", true, Leave::CloseBox},
        {"close box, product not running", false, Leave::CloseBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ProductRunning> product;
        if (c.productRunning)
            product.emplace();
        Program program;
        LeaveBy(program, c.how);
        EXPECT_EQ(program.WaitForExit(), 0u);
    }
}

TEST(ProgramLeaving, QuitterShowsTheAdviceAndEndsOnlyAfterItsOk) {
    for (Leave how : {Leave::QuitterClick, Leave::AltQ}) {
        SCOPED_TRACE(how == Leave::AltQ ? "Alt+Q" : "Quitter");
        ASSERT_FALSE(MutexExists());
        Program program;
        HWND advice = program.Window(kAdviceCaption);
        LeaveBy(program, how);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(advice) && !IsWindowEnabled(program.Main()); }));
        EXPECT_TRUE(MutexExists()) << "the program keeps the mutex its probe created";
        program.Settle();
        EXPECT_TRUE(program.Running());
        PostClick(ChildByCaption(advice, L"&OK"));
        EXPECT_EQ(program.WaitForExit(), 0u);
    }
}

TEST(ProgramLeaving, ASecondCopyLeavesWithoutAdviceWhileTheFirstShowsIt) {
    Program first;
    Program second;
    HWND firstAdvice = first.Window(kAdviceCaption);
    LeaveBy(first, Leave::QuitterClick);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(firstAdvice) != FALSE; }));
    LeaveBy(second, Leave::QuitterClick);
    EXPECT_EQ(second.WaitForExit(), 0u);
    EXPECT_TRUE(first.Running());
    PostClick(ChildByCaption(firstAdvice, L"&OK"));
    EXPECT_EQ(first.WaitForExit(), 0u);
}

}  // namespace
}  // namespace programtest
