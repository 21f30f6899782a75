// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A device that opens but refuses to mix: the effects engine names the failed step and its reason once,
// then the game runs silently.
#include "audio/music.h"
#include "audio/sfx.h"
#include "platform/audio_out.h"
#include "platform/media.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>

namespace {

constexpr int UnusableRate = 100; // far below any rate a mixer accepts

TEST(RefusedContext, EngineNamesTheStepThenEverythingIsSilent) {
    RtUseHeadless(640, 360);
    ASSERT_TRUE(RtOpenWindow("refused context"));
    AudioUseLoopback(UnusableRate);
    StartMusic();
    SfxInit();
    ASSERT_EQ(RtRecordedBoxes().size(), 1u);
    EXPECT_EQ(RtRecordedBoxes()[0].text,
              "DSSetCooperativeLevel Failed\n\nIndicates one or more arguments are invalid.");
    EXPECT_FALSE(SfxReady);
    EXPECT_FALSE(AudioOutputReady());
    EXPECT_EQ(SfxLoad("absent.wav", true), 1);
    MusicLoop_Timer();
    EXPECT_EQ(RtMediaCommand("status music mode"), "");
    SfxInit(); // a second attempt fails the same way without touching the device again
    EXPECT_EQ(RtRecordedBoxes().size(), 2u);
    EXPECT_EQ(RtRecordedBoxes()[1].text, RtRecordedBoxes()[0].text);
}

} // namespace
