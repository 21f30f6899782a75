#include "audio/music.h"

#include "audio_fixtures.h"
#include "platform/media.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int StepsPerSecond = 60; // the virtual clock's pump steps; MusicLoop fires every 60th
constexpr int FadeFrames = MixRate / 100;

// `seconds` of a stereo tone encoded at 128 kbit/s, with the encoder's tag frame written back at the start
// so that the decoder leaves out the encoder's delay and padding.
Bytes EncodeMp3(double seconds) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, MixRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_bWriteVbrTag(lame, 1);
    lame_init_params(lame);
    const int frames = static_cast<int>(seconds * MixRate);
    const Bytes pcm = SinePcm(frames, 16, 2);
    Bytes mp3(frames * 5 / 4 + 7200 + 4096);
    int bytes =
        lame_encode_buffer_interleaved(lame, reinterpret_cast<short*>(const_cast<std::uint8_t*>(pcm.data())),
                                       frames, mp3.data(), static_cast<int>(mp3.size()));
    bytes += lame_encode_flush(lame, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
    mp3.resize(bytes);
    std::uint8_t tag[2880] = {};
    const std::size_t tagBytes = lame_get_lametag_frame(lame, tag, sizeof tag);
    std::copy(tag, tag + std::min(tagBytes, mp3.size()), mp3.begin());
    lame_close(lame);
    return mp3;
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
    // Steps until the music stops, at most `limit`; returns how many ran.
    int StepsWhilePlaying(int limit) {
        int ran = 0;
        while (ran < limit && RtMediaCommand("status music mode") == "playing") {
            Step();
            ++ran;
        }
        return ran;
    }
    bool Playing() { return RtMediaCommand("status music mode") == "playing"; }

    ScratchFolder folder;
    std::filesystem::path home;
    long steps = 0;
};

TEST_F(MusicTest, StartUpPlaysTheMusicAndItIsHeard) {
    folder.Write("glimmerflusk.mp3", EncodeMp3(1.0));
    StartMusic();
    EXPECT_TRUE(Playing());
    Render(FadeFrames);
    const Mix mix = Render(MixRate / 5);
    EXPECT_GT(mix.Level(0), Audible);
    EXPECT_GT(mix.Level(1), Audible);
    EXPECT_TRUE(RtRecordedBoxes().empty());
}

TEST_F(MusicTest, AtItsEndTheMusicStartsAgainWithinASecond) {
    // A second and a half, so that the end falls between two timer events.
    constexpr int Length = StepsPerSecond * 3 / 2;
    folder.Write("glimmerflusk.mp3", EncodeMp3(1.5));
    StartMusic();
    EXPECT_NEAR(StepsWhilePlaying(3 * StepsPerSecond), Length, 4); // all of it, without the encoder's padding
    int silent = 0;
    while (!Playing() && silent <= StepsPerSecond) {
        Step();
        ++silent;
    }
    EXPECT_LE(silent, StepsPerSecond);
    EXPECT_GT(Render(MixRate / 10).Level(), Audible);
    EXPECT_NEAR(StepsWhilePlaying(3 * StepsPerSecond), Length - 6, 4); // again from its start
}

TEST_F(MusicTest, SwitchingOffStopsItWithinASecondAndOnStartsItFromTheBeginning) {
    folder.Write("glimmerflusk.mp3", EncodeMp3(2.5));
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
    EXPECT_NEAR(StepsWhilePlaying(4 * StepsPerSecond), 2.5 * StepsPerSecond, 8); // all of it, once more
}

TEST_F(MusicTest, MissingUndecodableOrUnreadableMusicIsSilentWithoutAMessage) {
    const std::string music = (folder.path / "glimmerflusk.mp3").string();
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no file", [] {}},
        {"a file of zeros", [&] { folder.Write("glimmerflusk.mp3", Bytes(8192, 0)); }},
        // Nobody writes into this pipe: opening it for reading would wait for ever.
        {"a pipe", [&] { ASSERT_EQ(mkfifo(music.c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove(music);
        make();
        StartMusic();
        for (int i = 0; i < 3 * StepsPerSecond; ++i) Step();
        EXPECT_EQ(RtMediaCommand("status music mode"), "");
        EXPECT_LT(Render(MixRate / 10).Level(), Audible);
        StopMusic();
        EXPECT_TRUE(RtRecordedBoxes().empty());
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
