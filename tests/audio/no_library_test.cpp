// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A machine without the OpenAL library: the effects engine says so once, then the game runs silently.
#include "audio/music.h"
#include "audio/sfx.h"
#include "platform/audio_out.h"
#include "platform/media.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>

namespace {

// Needs the window open before SfxInit, so that the box counted below is about the library and not
// about a missing window.
TEST(NoSoundLibrary, EngineSaysSorryOnceThenEverythingIsSilent) {
    RtUseHeadless(640, 360);
    ASSERT_TRUE(RtOpenWindow("no library"));
    AudioUseNoLibrary();
    StartMusic();
    SfxInit();
    // The count covers StartMusic as well as SfxInit, so the music adds no box of its own.
    ASSERT_EQ(RtRecordedBoxes().size(), 1u);
    EXPECT_EQ(RtRecordedBoxes()[0].style, BoxPlain);
    EXPECT_EQ(RtRecordedBoxes()[0].title, "No sound, Sorry.");
    EXPECT_EQ(RtRecordedBoxes()[0].text, "Can't find DSound.DLL");
    EXPECT_FALSE(SfxReady);
    EXPECT_FALSE(AudioOutputReady());

    // Loads still hand out numbers in order, without a complaint about the absent files.
    EXPECT_EQ(SfxLoad("absent1.wav", true), 1);
    EXPECT_EQ(SfxLoad("absent2.wav", true), 2);
    SfxPlay(1);
    SfxPlayMulti(2);
    SfxStop(1);
    EXPECT_FALSE(SfxIsPlaying(1));
    MusicLoop_Timer();
    EXPECT_EQ(RtMediaCommand("status music mode"), "");
    SfxShutdown();
    StopMusic();
    // The list is not cleared after the first check, so a count still at 1 shows that the loads,
    // plays, timer tick and shutdown reported nothing.
    EXPECT_EQ(RtRecordedBoxes().size(), 1u);
}

} // namespace
