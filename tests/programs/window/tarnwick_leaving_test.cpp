// The main window's leaving sequence, in process: the probe of the product's mutex
// reads its own answer, never an error an earlier call left in the thread.
#include "fixture.h"
#include "qh_PubQuornhelmDlg.h"
#include "qh_tarnwick.h"

namespace shelltest {
namespace {

// What the stand-ins for CreateMutexW hand out: a mutex of this test's own, unnamed.
HANDLE gMutex = CreateMutexW(nullptr, FALSE, nullptr);

// Windows documents the last error of CreateMutexW for an existing mutex only; a
// system may leave it as it was when it creates one.
HANDLE WINAPI CreatesLeavingTheError(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR) {
    return gMutex;
}

HANDLE WINAPI CreatesClearingTheError(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR) {
    SetLastError(ERROR_SUCCESS);
    return gMutex;
}

HANDLE WINAPI OpensTheExistingOne(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return gMutex;
}

TEST(ProductMutexExisted, OnlyWhenTheCreationSaysSo) {
    struct Case {
        const char* name;
        TCreateMutex create;
        DWORD errorBefore;
        bool existed;
    };
    const Case cases[] = {
        {"created, the error left alone, ERROR_ALREADY_EXISTS before", &CreatesLeavingTheError,
         ERROR_ALREADY_EXISTS, false},
        {"created, the error cleared, ERROR_ALREADY_EXISTS before", &CreatesClearingTheError,
         ERROR_ALREADY_EXISTS, false},
        {"opened, no error before", &OpensTheExistingOne, ERROR_SUCCESS, true},
    };
    ASSERT_NE(gMutex, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(c.errorBefore);
        EXPECT_EQ(ProductMutexExisted(c.create), c.existed);
    }
}

using TarnwickLeavingTest = wintest::AppTest<TTarnwickMain, TPubQuornhelmDlg>;

// The same through the window and the system's own CreateMutexW.
TEST_F(TarnwickLeavingTest, AnAlreadyExistsErrorLeftInTheThreadDoesNotSkipTheAdvice) {
    PubQuornhelmDlg = &dialog;
    ASSERT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kProductMutexName), nullptr) << "the product is not running";
    bool adviceShown = false;
    wintest::Script script({[&] {
        adviceShown = IsWindowVisible(dialog.Handle());
        wintest::Click(dialog.buttonQuitter->Handle());
    }});
    SetLastError(ERROR_ALREADY_EXISTS);
    main.TransparentButton4Click();
    EXPECT_TRUE(adviceShown);
    EXPECT_FALSE(IsWindowVisible(main.Handle())) << "then the window closes";
}

}  // namespace
}  // namespace shelltest
