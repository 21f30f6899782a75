// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen: its text, built from the points per block size, and the inputs that end it.
#include "scores/help.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The text is compared as one string, so a change to the wording, a carriage return or the points
// of a block size in BuildHelpText has to be made here too. The last line ends without a line
// break.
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

// The About lines name the version, the licence and the player's two folders, as the system spells them.
TEST(HelpText, AboutNamesTheVersionTheLicenceAndThePlayersFolders) {
    // Folders is shared by the whole program, so it is copied whole here and put back at the end;
    // otherwise later tests would see these made-up paths.
    const GameFolders before = Folders;
    // The two bytes C3 A9 are one UTF-8 letter. They must come out of the About text unchanged,
    // neither escaped nor converted to another encoding.
    Folders.userData = "/home/Jos\xC3\xA9/.local/share/glimmerflask/";
    Folders.userConfig = "/home/Jos\xC3\xA9/.config/glimmerflask/";
    const std::string about = BuildAboutText();
    const std::string lead = "Glimmerflask ", after = ", free software";
    ASSERT_EQ(about.compare(0, lead.size(), lead), 0) << about;
    // The version is whatever stands between the lead and the first ", free software". From
    // "Glimmerflask 1.2.3, free software" it would be "1.2.3", with two dots and otherwise digits,
    // so raising the version doesn't break the test.
    const std::string version = about.substr(lead.size(), about.find(after) - lead.size());
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << about;
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << about;
    EXPECT_NE(about.find("GPL-3.0-or-later\r\n"), std::string::npos) << about;
    EXPECT_NE(about.find("Scores and statistics: /home/Jos\xC3\xA9/.local/share/glimmerflask/\r\n"), std::string::npos)
        << about;
    EXPECT_NE(about.find("Settings: /home/Jos\xC3\xA9/.config/glimmerflask/"), std::string::npos) << about;

    // The paths set above stay filled in; the flags alone must make both lines say that there is
    // no folder.
    Folders.userDataKnown = Folders.userConfigKnown = false;
    const std::string nowhere = BuildAboutText();
    EXPECT_NE(nowhere.find("Scores and statistics: none (no home folder)"), std::string::npos) << nowhere;
    EXPECT_NE(nowhere.find("Settings: none (no home folder)"), std::string::npos) << nowhere;
    Folders = before;
}

} // namespace
