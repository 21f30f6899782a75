// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A machine without a sound card: one message from the effects engine, then a silent game.
#include "audio/music.h"
#include "audio/sfx.h"
#include "platform/audio_out.h"
#include "platform/media.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>

namespace {

TEST(NoSoundDevice, EngineReportsOnceThenEverythingIsSilent) {
    RtUseHeadless(640, 360);
    SfxInit(); // before the window exists
    ASSERT_EQ(RtRecordedBoxes().size(), 1u);
    EXPECT_EQ(RtRecordedBoxes()[0].title, "");
    EXPECT_EQ(RtRecordedBoxes()[0].text, "Direct Sound can only be initialized with opened window or form");
    EXPECT_FALSE(SfxReady);

    ASSERT_TRUE(RtOpenWindow("no device"));
    AudioUseNoDevice();
    RtRecordedBoxes().clear();
    StartMusic(); // start-up opens the music before the effects
    EXPECT_TRUE(RtRecordedBoxes().empty());
    SfxInit();
    ASSERT_EQ(RtRecordedBoxes().size(), 1u);
    EXPECT_EQ(RtRecordedBoxes()[0].style, BoxPlain);
    EXPECT_EQ(RtRecordedBoxes()[0].text, "DirectSoundCreate Failed\n\nNo sound driver is available for use.");
    EXPECT_FALSE(SfxReady);

    // Numbers 1, 2, 3 without looking at the files: these do not exist, and nothing says so.
    EXPECT_EQ(SfxLoad("absent1.wav", true), 1);
    EXPECT_EQ(SfxLoad("absent2.wav", true), 2);
    EXPECT_EQ(SfxLoad("absent3.wav", true), 3);
    SfxPlay(1);
    SfxPlayMulti(2);
    SfxSetFrequency(3, 30000);
    EXPECT_FALSE(SfxIsPlaying(1));
    EXPECT_EQ(SfxGetFrequency(3), 0);
    for (int second = 0; second < 3; ++second) MusicLoop_Timer();
    EXPECT_EQ(RtMediaCommand("status music mode"), "");
    SfxShutdown();
    StopMusic();
    EXPECT_EQ(SoundSlots.size(), 3u); // shutdown of an engine that never got ready does nothing
    EXPECT_EQ(RtRecordedBoxes().size(), 1u);
}

// The box comes at the first start without a device only; later starts (each run's SfxInit, with what the
// settings remembered) say it on stderr, and stay silent.
TEST(NoSoundDevice, TheBoxComesAtTheFirstStartOnlyAndLaterStartsSayItOnStderr) {
    RtUseHeadless(640, 360);
    ASSERT_TRUE(RtOpenWindow("no device"));
    AudioUseNoDevice();
    struct Start {
        const char* name;
        std::size_t boxes;
        bool saidOnStderr;
    };
    const Start starts[] = {
        {"first start without a device", 1, false},
        {"second start without a device", 0, true},
        {"third start without a device", 0, true},
    };
    SfxNoDeviceTold = false;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        RtRecordedBoxes().clear();
        testing::internal::CaptureStderr();
        SfxInit();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(SfxReady);
        EXPECT_EQ(RtRecordedBoxes().size(), start.boxes);
        EXPECT_EQ(said.rfind("glimmerflask: ", 0) == 0 && said.find("\n") == said.size() - 1, start.saidOnStderr)
            << said;
        EXPECT_TRUE(SfxNoDeviceTold);
    }
}

// A start that finds a device forgets the notice, so that the next start without one tells the player again.
TEST(NoSoundDevice, AStartWithADeviceForgetsThatThePlayerWasTold) {
    RtUseHeadless(640, 360);
    ASSERT_TRUE(RtOpenWindow("a device again"));
    AudioUseLoopback(44100);
    SfxNoDeviceTold = true;
    SfxInit();
    EXPECT_TRUE(SfxReady);
    EXPECT_FALSE(SfxNoDeviceTold);
    EXPECT_TRUE(RtRecordedBoxes().empty());
    SfxShutdown();
}

} // namespace
