// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A test suite run against the program started once, headless at 1280 x 720, in a scratch game folder; each test
// begins with the harness's input and recordings cleared. Tests that use it link the whole program.
#pragma once

#include "app/program.h"
#include "support/harness.h"
#include "support/scenario.h"

#include <gtest/gtest.h>

class StartedProgram : public ::testing::Test {
  protected:
    // Once per test program, however many suites derive from it.
    static void SetUpTestSuite() {
        static bool started = false;
        if (started) return;
        EnterScratchGameFolder();
        HarnessBegin(1280, 720);
        ASSERT_TRUE(StartUp());
        started = true;
    }
    void SetUp() override { HarnessReset(); }
};
