// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The mix trace: each start of an effect is written with the amount of output mixed before it, so that a
// recording of the output can be lined up with it.
#include "audio/sfx.h"

#include "audio/music.h"
#include "audio_fixtures.h"
#include "platform/audio_out.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr int HalfSecond = MixRate / 2;
constexpr int RaisedHz = 88200;

TEST(MixTrace, StartsAreWrittenOnTheClockOfTheMix) {
    ScratchFolder folder;
    const std::string trace = (folder.path / "trace.txt").string();
    setenv("GLIMMER_AUDIO_TRACE", trace.c_str(), 1);
    RtUseHeadless(640, 360);
    ASSERT_TRUE(RtOpenWindow("trace test"));
    AudioUseLoopback(MixRate);
    SfxInit();
    ASSERT_TRUE(SfxReady);
    const std::string file = folder.Write("tone.wav", ToneWav(HalfSecond));
    const int n = SfxLoad(file, true);

    Render(MixRate); // one second
    SfxPlay(n);
    Render(MixRate / 4);
    SfxSetFrequency(n, RaisedHz);
    SfxPlay(n); // a restart is a start too
    SfxStop(n);
    SoundOn = false;
    SfxPlay(n); // switched off: nothing starts, nothing is written
    SfxShutdown();

    std::ifstream in(trace);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), "1.000000 start " + file + " 44100\n1.250000 start " + file + " 88200\n");
}

} // namespace
