// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sfx.h"

#include "audio/music.h"
#include "audio_fixtures.h"
#include "platform/audio_out.h"
#include "platform/media.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int HalfSecond = MixRate / 2;
constexpr int TenthSecond = MixRate / 10;
constexpr int MonoBytes = 2;              // bytes per frame of the 16-bit mono tone
constexpr int FadeFrames = MixRate / 100; // the mixer eases every change of gain in over 10 ms

// The mix once the fade of the latest change is over.
Mix RenderSettled(int frames) {
    Render(FadeFrames);
    return Render(frames);
}

class SfxTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        RtUseHeadless(640, 360);
        ASSERT_TRUE(RtOpenWindow("sfx test"));
        AudioUseLoopback(MixRate);
    }
    void SetUp() override {
        SoundOn = true;
        SfxInit();
        ASSERT_TRUE(SfxReady);
        RtRecordedBoxes().clear();
        voicesBefore = AudioLiveVoices();
        storesBefore = AudioLiveSamples();
    }
    void TearDown() override {
        SfxShutdown();
        Render(HalfSecond); // lets nothing of this test sound into the next
    }
    int Load(const Bytes& wav, const std::string& name = "tone.wav") {
        return SfxLoad(folder.Write(name, wav), true);
    }

    ScratchFolder folder;
    int voicesBefore = 0, storesBefore = 0;
};

TEST_F(SfxTest, PlayIsHeardAndRestartsAPlayingSound) {
    const int n = Load(ToneWav(HalfSecond));
    ASSERT_EQ(n, 1);
    SfxPlay(n);
    EXPECT_GT(Render(TenthSecond).Level(), Audible);
    EXPECT_GT(SfxGetPlayPosition(n), TenthSecond * MonoBytes * 9 / 10);

    SfxPlay(n); // cut off and started over
    EXPECT_TRUE(SfxIsPlaying(n));
    EXPECT_LT(SfxGetPlayPosition(n), TenthSecond * MonoBytes / 10);
    Render(HalfSecond - TenthSecond); // past the end of the first play, not of the second
    EXPECT_TRUE(SfxIsPlaying(n));
    Render(2 * TenthSecond);
    EXPECT_FALSE(SfxIsPlaying(n));
    EXPECT_LT(Render(TenthSecond).Level(), Audible);

    SfxPlay(n); // a sound that ran to its end plays again from its start
    EXPECT_TRUE(SfxIsPlaying(n));
    EXPECT_GT(Render(TenthSecond).Level(), Audible);
}

TEST_F(SfxTest, PausedEffectsStandStillAndGoOnWhereTheyWere) {
    const int playing = Load(ToneWav(HalfSecond)), idle = Load(ToneWav(HalfSecond), "idle.wav");
    SfxPlay(playing);
    Render(TenthSecond);
    SfxPauseAll();
    const int pausedAt = SfxGetPlayPosition(playing);
    EXPECT_FALSE(SfxIsPlaying(playing));
    EXPECT_LT(RenderSettled(TenthSecond).Level(), Audible) << "a paused effect is silent";
    EXPECT_EQ(SfxGetPlayPosition(playing), pausedAt) << "and stands where it was";

    SfxResumeAll();
    EXPECT_TRUE(SfxIsPlaying(playing));
    EXPECT_FALSE(SfxIsPlaying(idle)) << "only what was sounding goes on";
    EXPECT_GT(RenderSettled(TenthSecond).Level(), Audible);
    EXPECT_GT(SfxGetPlayPosition(playing), pausedAt);
}

TEST_F(SfxTest, NinePlayMultiCallsStartEveryCopyThenRestartTheFurthest) {
    const int n = Load(ToneWav(HalfSecond));
    for (int i = 1; i <= SfxCopies; ++i) {
        SfxPlayMulti(n);
        EXPECT_TRUE(SfxIsPlaying(n + i)) << "copy " << i;
        if (i < SfxCopies) {
            EXPECT_FALSE(SfxIsPlaying(n + i + 1)) << "copy " << i + 1;
        }
        Render(FramesPerStep);
    }
    EXPECT_FALSE(SfxIsPlaying(n)); // the sound's own voice only serves as the pattern
    int before[SfxCopies + 1] = {};
    for (int i = 1; i <= SfxCopies; ++i) before[i] = SfxGetPlayPosition(n + i);
    ASSERT_GT(before[1], before[2]);

    SfxPlayMulti(n);
    EXPECT_LT(SfxGetPlayPosition(n + 1), before[1]); // copy 1, the furthest along, started over
    for (int i = 2; i <= SfxCopies; ++i) EXPECT_EQ(SfxGetPlayPosition(n + i), before[i]) << "copy " << i;
}

TEST_F(SfxTest, CopiesTakeTheSoundsSettingsWhenIdleAndWhenRestarted) {
    const int n = Load(ToneWav(HalfSecond));
    SfxSetFrequency(n, 22050);
    SfxSetVolume(n, -600);
    SfxSetPan(n, 2500);
    SfxPlayMulti(n);
    EXPECT_EQ(SfxGetFrequency(n + 1), 22050);
    EXPECT_EQ(SfxGetVolume(n + 1), -600);
    EXPECT_EQ(SfxGetPan(n + 1), 2500);

    for (int i = 2; i <= SfxCopies; ++i) SfxPlayMulti(n); // all busy, every cursor still at 0
    SfxSetFrequency(n, 33075);
    SfxSetVolume(n, -1200);
    SfxSetPan(n, -5000);
    SfxPlayMulti(n); // equal cursors: the last copy is the one restarted
    EXPECT_EQ(SfxGetFrequency(n + SfxCopies), 33075);
    EXPECT_EQ(SfxGetVolume(n + SfxCopies), -1200);
    EXPECT_EQ(SfxGetPan(n + SfxCopies), -5000);
    EXPECT_EQ(SfxGetFrequency(n + SfxCopies - 1), 22050);
}

TEST_F(SfxTest, SoundOffSilencesPlaysButNotFrequencyChanges) {
    const int n = Load(ToneWav(HalfSecond));
    SoundOn = false;
    SfxPlay(n);
    SfxPlayMulti(n);
    for (int i = 0; i <= SfxCopies; ++i) EXPECT_FALSE(SfxIsPlaying(n + i));
    EXPECT_LT(Render(TenthSecond).Level(), Audible);

    SfxSetFrequency(n, 30000);
    EXPECT_EQ(SfxGetFrequency(n), 30000);
    SfxResetFrequency(n);
    EXPECT_EQ(SfxGetFrequency(n), MixRate);
}

TEST_F(SfxTest, SettingsAreClampedToTheirRanges) {
    const int n = Load(ToneWav(TenthSecond));
    EXPECT_EQ(SfxMinFrequency, 100);
    EXPECT_EQ(SfxMaxFrequency, 100000);
    struct Row {
        void (*set)(int, int);
        int (*get)(int);
        int asked, expected;
    };
    const Row rows[] = {
        {SfxSetFrequency, SfxGetFrequency, 280000, 100000},
        {SfxSetFrequency, SfxGetFrequency, 50, 100},
        {SfxSetFrequency, SfxGetFrequency, -5, 100},
        {SfxSetFrequency, SfxGetFrequency, 30000, 30000},
        {SfxSetVolume, SfxGetVolume, -20000, -10000},
        {SfxSetVolume, SfxGetVolume, 500, 0},
        {SfxSetVolume, SfxGetVolume, -600, -600},
        {SfxSetPan, SfxGetPan, 20000, 10000},
        {SfxSetPan, SfxGetPan, -20000, -10000},
        {SfxSetPan, SfxGetPan, 2500, 2500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        row.set(n, row.asked);
        EXPECT_EQ(row.get(n), row.expected);
    }
    SfxSetFrequency(n, 280000);
    EXPECT_EQ(SoundSlots[n - 1].frequency, 100000); // the slot keeps the value set, clamped
}

// Rising zero crossings of the left channel per second: the pitch of a pure tone.
double PitchOf(const Mix& mix) {
    int rising = 0;
    for (std::size_t i = 2; i < mix.stereo.size(); i += 2) rising += mix.stereo[i - 2] < 0 && mix.stereo[i] >= 0;
    return static_cast<double>(rising) * MixRate / (mix.stereo.size() / 2);
}

// A file above the engine's ceiling plays at its own rate, alone and on every copy; its frequency is clamped
// to that rate, and a file below the ceiling keeps the ceiling.
TEST_F(SfxTest, SoundsAboveTheCeilingPlayTheirCopiesAtTheirOwnPitch) {
    constexpr int HighRate = 192000;
    const int n = Load(ToneWav(HighRate / 2, 16, 1, HighRate), "high.wav");
    ASSERT_NE(n, NoSound);
    EXPECT_EQ(SfxGetFrequency(n), HighRate);
    for (int i = 1; i <= 3; ++i) SfxPlayMulti(n);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(SfxGetFrequency(n + i), HighRate) << "copy " << i;
    EXPECT_NEAR(PitchOf(RenderSettled(TenthSecond)), 440, 20);

    SfxSetFrequency(n, 280000);
    EXPECT_EQ(SfxGetFrequency(n), HighRate);
    const int low = Load(ToneWav(TenthSecond), "low.wav");
    SfxSetFrequency(low, 280000);
    EXPECT_EQ(SfxGetFrequency(low), SfxMaxFrequency);
}

TEST_F(SfxTest, FrequencyVolumeAndPanAreHeard) {
    const int n = Load(ToneWav(HalfSecond));
    SfxPlay(n);
    const double full = RenderSettled(TenthSecond).Level();

    SfxSetFrequency(n, 2 * MixRate);
    SfxSetVolume(n, -2000); // -20 dB: a tenth of the amplitude
    SfxPlay(n);
    const Mix quiet = RenderSettled(TenthSecond - FadeFrames);
    EXPECT_NEAR(SfxGetPlayPosition(n), 2 * TenthSecond * MonoBytes, TenthSecond * MonoBytes / 10);
    EXPECT_NEAR(quiet.Level() / full, 0.1, 0.03);

    SfxSetVolume(n, 0);
    SfxSetPan(n, -10000);
    SfxPlay(n);
    const Mix left = RenderSettled(TenthSecond / 2);
    EXPECT_GT(left.Level(0), Audible);
    EXPECT_LT(left.Level(1), left.Level(0) / 10);
}

TEST_F(SfxTest, EveryPcmWidthPlays) {
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const int n = Load(ToneWav(HalfSecond, bits), "tone" + std::to_string(bits) + ".wav");
        ASSERT_NE(n, NoSound);
        SfxPlay(n);
        EXPECT_GT(Render(TenthSecond).Level(), Audible);
        // The cursor counts the file's own bytes, whatever the store holds.
        EXPECT_NEAR(SfxGetPlayPosition(n), TenthSecond * bits / 8, TenthSecond * bits / 80);
        SfxStop(n);
    }
    EXPECT_TRUE(RtRecordedBoxes().empty());
}

TEST_F(SfxTest, FormatBlocksThatMakeNoSenseFailAsBuffersThatCannotBeMade) {
    struct Row {
        const char* name;
        Bytes format;
        Bytes samples;
    };
    const Bytes pcm = SinePcm(TenthSecond);
    const Row rows[] = {
        {"no channels", FormatBlock(1, 0, MixRate, 16, 2), pcm},
        {"seven channels", FormatBlock(1, 7, MixRate, 16), SinePcm(TenthSecond, 16, 7)},
        {"rate 0", FormatBlock(1, 1, 0, 16), pcm},
        {"block alignment 3 for 16-bit mono", FormatBlock(1, 1, MixRate, 16, 3), pcm},
        {"12 bits", FormatBlock(1, 1, MixRate, 12, 2), pcm},
        {"0 bits", FormatBlock(1, 1, MixRate, 0, 2), pcm},
        {"no whole frame", FormatBlock(1, 1, MixRate, 16), {7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RtRecordedBoxes().clear();
        const int slotsBefore = static_cast<int>(SoundSlots.size());
        EXPECT_EQ(Load(Riff({Chunk("fmt ", row.format), Chunk("data", row.samples)})), NoSound);
        ASSERT_EQ(RtRecordedBoxes().size(), 1u);
        EXPECT_EQ(RtRecordedBoxes()[0].style, BoxExclamation);
        EXPECT_EQ(RtRecordedBoxes()[0].title, "Error");
        EXPECT_EQ(RtRecordedBoxes()[0].text, "Can't create a new DirectSound Buffer.");
        EXPECT_EQ(static_cast<int>(SoundSlots.size()), slotsBefore + 1); // the number is used all the same
    }
    EXPECT_EQ(AudioLiveSamples(), storesBefore);
    EXPECT_EQ(AudioLiveVoices(), voicesBefore);
}

TEST_F(SfxTest, MissingFileTakesANumberAndPlaysNothing) {
    const int first = Load(ToneWav(TenthSecond));
    const std::string absent = (folder.path / "absent.wav").string();
    EXPECT_EQ(SfxLoad(absent, true), NoSound);
    ASSERT_EQ(RtRecordedBoxes().size(), 1u);
    EXPECT_EQ(RtRecordedBoxes()[0].style, BoxPlain);
    EXPECT_EQ(RtRecordedBoxes()[0].title, "");
    EXPECT_EQ(RtRecordedBoxes()[0].text, "Loading Wave fail, file Not Found !\r\nFile is : " + absent);
    EXPECT_TRUE(SoundSlots[first + SfxCopies].missing);
    EXPECT_EQ(SfxLoad(absent, false), NoSound);
    EXPECT_EQ(RtRecordedBoxes().size(), 1u); // not reported when not asked to

    EXPECT_EQ(Load(ToneWav(TenthSecond)), first + SfxCopies + 3);
    SfxPlay(NoSound);
    SfxPlayMulti(NoSound);
    SfxPlay(first + SfxCopies + 1); // the missing file's own number has no voice
    EXPECT_LT(Render(TenthSecond).Level(), Audible);
    EXPECT_EQ(RtRecordedBoxes().size(), 1u);
}

TEST_F(SfxTest, StopClearsStartedAndShutdownReleasesEverythingFromTheTopDown) {
    const int a = Load(ToneWav(HalfSecond));
    EXPECT_EQ(SfxLoad((folder.path / "absent.wav").string(), false), NoSound);
    EXPECT_EQ(Load(Riff({Chunk("fmt ", FormatBlock(1, 0, MixRate, 16, 2)), Chunk("data", {1, 2})})), NoSound);
    const int b = Load(ToneWav(HalfSecond));
    RtRecordedBoxes().clear();

    SfxPlay(a);
    EXPECT_TRUE(SoundSlots[a - 1].started);
    SfxStop(a);
    EXPECT_FALSE(SfxIsPlaying(a));
    EXPECT_FALSE(SoundSlots[a - 1].started);

    SfxPlay(a);
    SfxPlayMulti(b);
    SfxPlayMulti(b);
    EXPECT_GT(Render(FramesPerStep).Level(), Audible);
    SfxShutdown();
    EXPECT_TRUE(SoundSlots.empty());
    EXPECT_EQ(AudioLiveVoices(), voicesBefore);
    EXPECT_EQ(AudioLiveSamples(), storesBefore);
    EXPECT_LT(RenderSettled(TenthSecond).Level(), Audible);
    EXPECT_TRUE(RtRecordedBoxes().empty());
    SfxPlay(a); // numbers of the emptied table name nothing
    EXPECT_FALSE(SfxIsPlaying(a));
}

bool AnyPlaying(int sound) {
    for (int n = sound; n <= sound + SfxCopies; ++n)
        if (SfxIsPlaying(n)) return true;
    return false;
}

// A voice operation that fails shows its box and leaves the voice as it was; the next calls work again.
TEST_F(SfxTest, FailedVoiceOperationsShowTheirBoxAndTheGameGoesOn) {
    struct Fault {
        AudioOperation operation;
        AudioError error;
        void (*meet)(int sound); // the calls of which the last one runs into the fault
        const char* text;
        bool playingAfter; // a failed stop or restart leaves the sound playing on
    };
    const Fault faults[] = {
        {AudioOperation::Play, AudioError::InvalidOperation, [](int n) { SfxPlay(n); },
         "Cannot start playing", false},
        {AudioOperation::Play, AudioError::OutOfMemory, [](int n) { SfxPlayMulti(n); },
         "Cannot start playing", false},
        {AudioOperation::SetPosition, AudioError::InvalidValue,
         [](int n) {
             SfxPlay(n);
             SfxPlay(n);
         },
         "Cannot set current position", true},
        {AudioOperation::Stop, AudioError::Unknown,
         [](int n) {
             SfxPlay(n);
             SfxStop(n);
         },
         "Can't stop sound", true},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.text);
        SfxShutdown();
        SfxInit();
        const int n = Load(ToneWav(HalfSecond));
        ASSERT_EQ(n, 1);
        AudioFailNext(fault.operation, fault.error);
        fault.meet(n);
        ASSERT_EQ(RtRecordedBoxes().size(), 1u);
        EXPECT_EQ(RtRecordedBoxes()[0].style, BoxPlain);
        EXPECT_EQ(RtRecordedBoxes()[0].title, "Direct Sound Error");
        EXPECT_EQ(RtRecordedBoxes()[0].text, fault.text);
        EXPECT_EQ(AnyPlaying(n), fault.playingAfter);
        RtRecordedBoxes().clear();

        Render(TenthSecond);
        SfxPlay(n); // starts the sound, or restarts it from its beginning
        EXPECT_LT(SfxGetPlayPosition(n), TenthSecond * MonoBytes / 10);
        EXPECT_GT(Render(TenthSecond).Level(), Audible);
        SfxStop(n);
        EXPECT_FALSE(SfxIsPlaying(n));
        EXPECT_EQ(Load(ToneWav(TenthSecond), "next.wav"), n + SfxCopies + 1);
        EXPECT_TRUE(RtRecordedBoxes().empty());
    }
}

TEST_F(SfxTest, ErrorTextsFollowTheirResultCodes) {
    const std::pair<std::uint32_t, const char*> rows[] = {
        {0x80004003, "Indicates that a pointer was invalid."},
        {0x8007000E, "Out of memory."},
        {0x0878000A, "The function completed successfully, but we had to substitute the 3D algorithm."},
        {0x88780078, "No sound driver is available for use."},
        {0x80070005, "Access is denied."},
        {0, "Unknow DS error."},
        {0x12345678, "Unknow DS error."},
    };
    for (const auto& [code, text] : rows) EXPECT_EQ(SfxErrorText(code), text) << std::hex << code;

    const std::pair<AudioError, const char*> mapped[] = {
        {AudioError::NoDevice, "No sound driver is available for use."},
        {AudioError::OutOfMemory, "Out of memory."},
        {AudioError::InvalidValue, "Indicates one or more arguments are invalid."},
        {AudioError::InvalidOperation, "This call is not valid for the current state of this object."},
        {AudioError::BadFormat, "The specified WAVE format is not supported."},
        {AudioError::Unknown, "Unknow DS error."},
    };
    for (const auto& [error, text] : mapped) EXPECT_EQ(SfxErrorText(SfxResultCode(error)), text);
}

// The loudest sample of a mix, in dB of full scale, and its RMS level in dB.
struct Loudness {
    double peakDb = 0, rmsDb = 0;
};
Loudness LoudnessOf(const Mix& mix) {
    double peak = 0, sum = 0;
    for (short sample : mix.stereo) {
        peak = std::max(peak, std::abs(static_cast<double>(sample)));
        sum += static_cast<double>(sample) * sample;
    }
    return {20 * std::log10(peak / 32768), 10 * std::log10(sum / mix.stereo.size() / (32768.0 * 32768.0))};
}

// Four tokens landing together over the music: without the headroom the mix reaches full scale (the library's
// limiter holds it there); with it the mix stays under -1 dB of full scale and is less than 3 dB quieter,
// over the landings and over the music alone.
TEST_F(SfxTest, FourLandingsOverTheMusicStayUnderFullScale) {
    if (!std::filesystem::exists("tinte1.wav") || !std::filesystem::exists("glimmerflusk.mp3"))
        GTEST_SKIP() << "the game's sounds are not built";
    const int landing = SfxLoad("tinte1.wav", true);
    RtMediaCommand("open glimmerflusk.mp3 alias music");
    const auto scene = [&](bool headroom) {
        AudioKeepHeadroom(headroom);
        RtMediaCommand("play music from 30000"); // a loud passage
        const Mix music = Render(TenthSecond * 3);
        for (int i = 0; i < 4; ++i) SfxPlayMulti(landing);
        const Mix landings = Render(HalfSecond);
        RtMediaCommand("stop music");
        Render(HalfSecond);
        return std::pair{LoudnessOf(music), LoudnessOf(landings)};
    };
    const auto [musicBefore, landingsBefore] = scene(false);
    const auto [musicAfter, landingsAfter] = scene(true);
    RtMediaCommand("close music");
    AudioKeepHeadroom(true);
    EXPECT_GT(landingsBefore.peakDb, -0.01);
    EXPECT_LT(landingsAfter.peakDb, -1.0);
    EXPECT_GT(landingsAfter.rmsDb, landingsBefore.rmsDb - 3);
    EXPECT_GT(musicAfter.rmsDb, musicBefore.rmsDb - 3);
    std::printf("peak %.2f -> %.2f dB, RMS of the landings %.2f -> %.2f dB, of the music %.2f -> %.2f dB\n",
                landingsBefore.peakDb, landingsAfter.peakDb, landingsBefore.rmsDb, landingsAfter.rmsDb,
                musicBefore.rmsDb, musicAfter.rmsDb);
}

// The game's own effects, when the build has made them into the game folder.
TEST_F(SfxTest, EveryGameEffectLoadsAndIsHeard) {
    const char* names[] = {"break.wav", "dep4.wav",   "ploc.wav",   "fusion.wav", "move3.wav",
                           "move4.wav", "move5.wav",  "move6.wav",  "ping.wav",   "tiroir.wav",
                           "harp1.wav", "tinte1.wav", "tinte2.wav", "tinte3.wav"};
    for (const char* name : names)
        if (!std::filesystem::exists(name)) GTEST_SKIP() << name << " is not built";
    int expected = 1;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const int n = SfxLoad(name, true);
        EXPECT_EQ(n, expected);
        expected += 1 + SfxCopies;
        SfxPlay(n);
        EXPECT_GT(Render(FramesPerStep * 3).Level(), Audible / 4);
        SfxStop(n);
    }
    EXPECT_TRUE(RtRecordedBoxes().empty());
}

} // namespace
