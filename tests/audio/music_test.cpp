// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/music.h"

#include "audio_fixtures.h"
#include "platform/media.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int StepsPerSecond = 60; // the virtual clock's pump steps; MusicLoop fires every 60th
constexpr int FadeFrames = MixRate / 100;
constexpr double ToneHz = 440, MarkHz = 660; // the fixtures' tone, and the mark that opens a file
constexpr double MarkSeconds = 0.25;

// `seconds` of a tone at three quarters of full scale, the first `markSeconds` of it at MarkHz, as 16-bit
// samples of `channels` channels.
std::vector<short> TonePcm(double seconds, int channels, double markSeconds) {
    std::vector<short> pcm;
    double phase = 0;
    for (int i = 0; i < static_cast<int>(seconds * MixRate); ++i) {
        phase += 2 * M_PI * (i < markSeconds * MixRate ? MarkHz : ToneHz) / MixRate;
        pcm.insert(pcm.end(), channels, static_cast<short>(0.75 * 32767 * std::sin(phase)));
    }
    return pcm;
}

// `seconds` of that tone encoded at 128 kbit/s. With `tagged`, the encoder's tag frame is written back at the
// start so that the decoder leaves out the encoder's delay and padding.
Bytes EncodeMp3(double seconds, int channels = 2, bool tagged = true, double markSeconds = 0) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, MixRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_brate(lame, 128);
    lame_set_bWriteVbrTag(lame, tagged ? 1 : 0);
    lame_init_params(lame);
    std::vector<short> pcm = TonePcm(seconds, channels, markSeconds);
    const int frames = static_cast<int>(pcm.size()) / channels;
    Bytes mp3(frames * 5 / 4 + 7200 + 4096);
    int bytes = channels == 2 ? lame_encode_buffer_interleaved(lame, pcm.data(), frames, mp3.data(),
                                                               static_cast<int>(mp3.size()))
                              : lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, mp3.data(),
                                                   static_cast<int>(mp3.size()));
    bytes += lame_encode_flush(lame, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
    mp3.resize(bytes);
    std::uint8_t tag[2880] = {};
    const std::size_t tagBytes = tagged ? lame_get_lametag_frame(lame, tag, sizeof tag) : 0;
    std::copy(tag, tag + std::min(tagBytes, mp3.size()), mp3.begin());
    lame_close(lame);
    return mp3;
}

// Where the left channel's rising zero crossings come at `hz` over the 20 ms from `frame` on.
bool PitchAt(const std::vector<short>& stereo, long frame, double hz) {
    constexpr long Window = MixRate / 50;
    int rising = 0;
    for (long i = frame + 1; i < frame + Window; ++i) rising += stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0;
    return std::abs(rising - hz * Window / MixRate) <= 1.5;
}

// The longest run of frames in which both channels stay below -50 dB of full scale.
long LongestSilence(const std::vector<short>& stereo, long from) {
    constexpr int Quiet = 100;
    long longest = 0, run = 0;
    for (std::size_t i = 2 * from; i + 1 < stereo.size(); i += 2) {
        run = std::abs(stereo[i]) < Quiet && std::abs(stereo[i + 1]) < Quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

class MusicTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        RtUseHeadless(640, 360);
        AudioUseLoopback(MixRate);
    }
    void SetUp() override {
        home = std::filesystem::current_path();
        std::filesystem::current_path(folder.path);
        MusicOn = true;
        RtRecordedBoxes().clear();
    }
    void TearDown() override {
        RtMediaCommand("close music");
        std::filesystem::current_path(home);
    }
    // One pump step: a frame of sound, then the timer when its second is due.
    Mix Step() {
        const Mix mix = Render(FramesPerStep);
        if (++steps % StepsPerSecond == 0) MusicLoop_Timer();
        return mix;
    }
    bool Playing() { return RtMediaCommand("status music mode") == "playing"; }

    ScratchFolder folder;
    std::filesystem::path home;
    long steps = 0;
};

TEST_F(MusicTest, StartUpPlaysTheMusicAndItIsHeard) {
    folder.Write("glimmerflusk.mp3", EncodeMp3(3.0)); // longer than what is queued at once
    StartMusic();
    EXPECT_TRUE(Playing());
    Render(FadeFrames);
    const Mix mix = Render(MixRate / 5);
    EXPECT_GT(mix.Level(0), Audible);
    EXPECT_GT(mix.Level(1), Audible);
    EXPECT_TRUE(RtRecordedBoxes().empty());
}

// The timer's look at the music and its "play music from 1" come while the end of the file is still heard,
// and the restart is queued right behind it: across each end no silence longer than 20 ms, and the file is
// heard from its start again one length (less the millisecond that "from 1" skips) after its last start.
TEST_F(MusicTest, AtItsEndTheMusicStartsAgainWithoutAGap) {
    constexpr double Length = 3.5; // the end falls between two timer events
    folder.Write("glimmerflusk.mp3", EncodeMp3(Length, 2, true, MarkSeconds));
    StartMusic();
    std::vector<short> heard;
    for (int i = 0; i < static_cast<int>(2.5 * Length * StepsPerSecond); ++i) {
        const Mix mix = Step();
        heard.insert(heard.end(), mix.stereo.begin(), mix.stereo.end());
    }
    EXPECT_LE(LongestSilence(heard, FadeFrames), MixRate / 50);
    const long length = std::lround(Length * MixRate), skipped = MixRate / 1000;
    const long markEnd = std::lround(MarkSeconds * MixRate), before = MixRate / 30, after = MixRate / 100;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        const long start = pass * (length - skipped);
        EXPECT_TRUE(PitchAt(heard, start + markEnd - before, MarkHz));
        EXPECT_TRUE(PitchAt(heard, start + markEnd + after, ToneHz));
    }
}

TEST_F(MusicTest, SwitchingOffStopsItWithinASecondAndOnStartsItFromTheBeginning) {
    constexpr double Length = 4.0; // switched off long before the end of the file is decoded
    folder.Write("glimmerflusk.mp3", EncodeMp3(Length, 2, true, MarkSeconds));
    StartMusic();
    for (int i = 0; i < StepsPerSecond / 2; ++i) Step();
    MusicOn = false;
    int stillPlaying = 0;
    while (Playing() && stillPlaying <= StepsPerSecond) {
        Step();
        ++stillPlaying;
    }
    EXPECT_LE(stillPlaying, StepsPerSecond);
    Render(FadeFrames);
    EXPECT_LT(Render(MixRate / 2).Level(), Audible);

    MusicOn = true;
    int waited = 0;
    while (!Playing() && waited <= StepsPerSecond) {
        Step();
        ++waited;
    }
    EXPECT_LE(waited, StepsPerSecond);
    std::vector<short> again; // from its beginning, and all of it once more
    for (int i = 0; i < static_cast<int>(Length * StepsPerSecond) - 6; ++i) {
        const Mix mix = Step();
        again.insert(again.end(), mix.stereo.begin(), mix.stereo.end());
    }
    EXPECT_TRUE(PitchAt(again, std::lround(MarkSeconds * MixRate) - MixRate / 30, MarkHz));
    EXPECT_TRUE(PitchAt(again, std::lround((Length - 0.2) * MixRate), ToneHz));
    EXPECT_LE(LongestSilence(again, FadeFrames), MixRate / 50);
}

// The end is reported while the file's last second and a half is heard: switched off then, the music plays
// to the end of the file and does not start again.
TEST_F(MusicTest, SwitchedOffNearItsEndTheMusicEndsWithTheFile) {
    folder.Write("glimmerflusk.mp3", EncodeMp3(2.0));
    StartMusic();
    MusicOn = false;
    std::vector<short> heard;
    for (int i = 0; i < 4 * StepsPerSecond; ++i) {
        const Mix mix = Step();
        heard.insert(heard.end(), mix.stereo.begin(), mix.stereo.end());
    }
    const auto frame = [&](double seconds) { return heard.begin() + 2 * std::lround(seconds * MixRate); };
    EXPECT_LE(LongestSilence({frame(0), frame(1.95)}, FadeFrames), MixRate / 50);
    Mix afterTheEnd;
    afterTheEnd.stereo.assign(frame(2.05), heard.end());
    EXPECT_LT(afterTheEnd.Level(), Audible);
    EXPECT_FALSE(Playing());
}

// A stereo part after a mono one: the decoder announces a new format there, which is no end of the music.
TEST_F(MusicTest, ANewFormatInsideTheFileDoesNotEndTheMusic) {
    Bytes mp3 = EncodeMp3(1.0, 1, false);
    const Bytes stereo = EncodeMp3(3.0, 2, false);
    mp3.insert(mp3.end(), stereo.begin(), stereo.end());
    folder.Write("glimmerflusk.mp3", mp3);
    StartMusic();
    Render(MixRate * 3 / 2); // no timer: only the file's own course
    const Mix secondPart = Render(MixRate / 5);
    EXPECT_GT(secondPart.Level(0), Audible);
    EXPECT_GT(secondPart.Level(1), Audible);
    EXPECT_TRUE(Playing());
}

// No music at all passes silently (the game is playable without it); a file that is there but no music the
// decoder can play is named, once.
TEST_F(MusicTest, MissingOrUnreadableMusicIsSilentAndUndecodableMusicIsNamed) {
    const std::string music = (folder.path / "glimmerflusk.mp3").string();
    struct Row {
        const char* name;
        std::function<void()> make;
        bool named;
    };
    const Row rows[] = {
        {"no file", [] {}, false},
        {"a file of zeros", [&] { folder.Write("glimmerflusk.mp3", Bytes(8192, 0)); }, true},
        // Nobody writes into this pipe: opening it for reading would wait for ever.
        {"a pipe", [&] { ASSERT_EQ(mkfifo(music.c_str(), 0600), 0); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RtRecordedBoxes().clear();
        std::filesystem::remove(music);
        row.make();
        StartMusic();
        for (int i = 0; i < 3 * StepsPerSecond; ++i) Step();
        EXPECT_EQ(RtMediaCommand("status music mode"), "");
        EXPECT_LT(Render(MixRate / 10).Level(), Audible);
        StopMusic();
        ASSERT_EQ(RtRecordedBoxes().size(), row.named ? 1u : 0u);
        if (row.named) {
            EXPECT_EQ(RtRecordedBoxes()[0].text, "The music file is damaged and cannot be played: glimmerflusk.mp3");
        }
    }
}

TEST(MediaCommandTest, ParsesTheCommandsAndRefusesTheRest) {
    struct Row {
        const char* text;
        bool ok;
        const char* verb;
        const char* target;
        const char* alias;
        long from; // -1: no "from"
    };
    const Row rows[] = {
        {"open glimmerflusk.mp3 alias music", true, "open", "glimmerflusk.mp3", "music", -1},
        {"OPEN \"my song.mp3\" ALIAS music", true, "open", "my song.mp3", "music", -1},
        {"play music", true, "play", "music", "", -1},
        {"play music from 1", true, "play", "music", "", 1},
        {"status music mode", true, "status", "music", "", -1},
        {"stop music", true, "stop", "music", "", -1},
        {"close music", true, "close", "music", "", -1},
        {"", false, "", "", "", -1},
        {"play", false, "play", "", "", -1},
        {"open glimmerflusk.mp3", false, "open", "glimmerflusk.mp3", "", -1},
        {"play music from", false, "play", "music", "", -1},
        {"play music from -3", false, "play", "music", "", -1},
        {"play music from 1x", false, "play", "music", "", -1},
        {"status music position", false, "status", "music", "", -1},
        {"rewind music", false, "rewind", "music", "", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MediaCommand command;
        EXPECT_EQ(ParseMediaCommand(row.text, command), row.ok);
        if (!row.ok) continue;
        EXPECT_EQ(command.verb, row.verb);
        EXPECT_EQ(command.target, row.target);
        EXPECT_EQ(command.alias, row.alias);
        EXPECT_EQ(command.hasFrom, row.from >= 0);
        if (row.from >= 0) {
            EXPECT_EQ(command.fromMs, row.from);
        }
    }
}

} // namespace
