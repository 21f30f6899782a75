// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen: its text, built from the points per block size, and the inputs that end it.
#include "scores/help.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HelpText, RulesThenPointsPerBlockSize) {
    const std::string expected =
        "You can move 1 or more token to the empty case.\r\n"
        "Try to match 3 or more tokens of the same type.\r\n"
        "When a block is formed, all tokens from that block are poured into the vial.\r\n"
        "Each symbol has a corresponding symbol with which it can merge to form another.\r\n"
        "The symbols merge only in the vial.\r\n"
        "Be careful because the vial cannot contain more than 20 tokens\r\n"
        "otherwise it will break and the game is over!\r\n"
        "\r\n"
        "More token in a block, more points you win :\r\n"
        "3 give 1, 4 give 4, 5 give 25, 6 give 200, 7 give 1000 and 8 give 11000...\r\n"
        "Logicaly it's not possible to reach more than 8 in a block. But may luck be with you.";
    EXPECT_EQ(BuildHelpText(), expected);
}

} // namespace
