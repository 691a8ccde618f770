// The tests' main window and dialog, one application per test.
#pragma once

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "test_forms.h"
#include "window_harness.h"

namespace uitest {

using UiTest = wintest::AppTest<TestMain, TestDialog>;

}  // namespace uitest
