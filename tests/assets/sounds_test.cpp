// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The built sounds: every effect a plain 16-bit mono PCM WAV that starts and ends on silence, never clips and
// matches the others' loudness; the music a stereo MP3 of the recipe's exact length, plus the loop's last
// millisecond before its start, whose end runs without a gap or a click into the point where the game restarts
// it, one millisecond in.
#include "asset_files.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

constexpr int SampleRate = 44100;

uint32_t U32(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}
uint16_t U16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// RMS of the loudest 30 ms, the measure the generator levels every effect by.
double LoudestWindowRms(const std::vector<int16_t>& samples) {
    const size_t window = SampleRate * 30 / 1000;
    double loudest = 0;
    for (size_t start = 0; start + window <= samples.size(); start += window / 4) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        loudest = std::max(loudest, std::sqrt(sum / window));
    }
    return loudest;
}

const char* const Effects[] = {"break.wav", "dep4.wav",   "ploc.wav",   "fusion.wav", "move3.wav",
                               "move4.wav", "move5.wav",  "move6.wav",  "ping.wav",   "tiroir.wav",
                               "harp1.wav", "tinte1.wav", "tinte2.wav", "tinte3.wav"};

} // namespace

TEST(Sounds, EffectsArePlainPcmThatStartAndEndOnSilenceWithoutClipping) {
    constexpr size_t HeaderBytes = 44; // RIFF header, a 16-byte "fmt " chunk and the "data" chunk's header
    constexpr int NearSilence = 2;
    std::vector<double> loudness;
    for (const char* name : Effects) {
        const std::string bytes = ReadWholeFile(name);
        ASSERT_GT(bytes.size(), HeaderBytes) << name;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(U32(bytes, 4), bytes.size() - 8) << name;
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << name;
        EXPECT_EQ(U32(bytes, 16), 16u) << name;
        EXPECT_EQ(U16(bytes, 20), 1) << name << ": PCM tag";
        EXPECT_EQ(U16(bytes, 22), 1) << name << ": mono";
        EXPECT_EQ(U32(bytes, 24), static_cast<uint32_t>(SampleRate)) << name;
        EXPECT_EQ(U32(bytes, 28), static_cast<uint32_t>(SampleRate * 2)) << name;
        EXPECT_EQ(U16(bytes, 32), 2) << name;
        EXPECT_EQ(U16(bytes, 34), 16) << name;
        ASSERT_EQ(bytes.substr(36, 4), "data") << name;
        ASSERT_EQ(U32(bytes, 40), bytes.size() - HeaderBytes) << name;

        std::vector<int16_t> samples((bytes.size() - HeaderBytes) / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(U16(bytes, HeaderBytes + 2 * i));
        const double seconds = static_cast<double>(samples.size()) / SampleRate;
        EXPECT_GT(seconds, 0.1) << name;
        EXPECT_LT(seconds, 2.0) << name << " is not a short effect";
        EXPECT_LE(std::abs(samples.front()), NearSilence) << name << " starts with a click";
        EXPECT_LE(std::abs(samples.back()), NearSilence) << name << " ends with a click";
        const auto peak = std::max_element(samples.begin(), samples.end(), [](int16_t a, int16_t b) {
            return std::abs(static_cast<int>(a)) < std::abs(static_cast<int>(b));
        });
        EXPECT_LT(std::abs(static_cast<int>(*peak)), 32000) << name << " clips";
        loudness.push_back(LoudestWindowRms(samples));
    }
    // Matched levels: no effect more than 6 dB above or below the middle one.
    std::vector<double> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    const double middle = sorted[sorted.size() / 2];
    for (size_t k = 0; k < loudness.size(); ++k)
        EXPECT_LT(std::abs(20 * std::log10(loudness[k] / middle)), 6.0) << Effects[k] << " is out of level";
}

namespace {

struct Decoded {
    long rate = 0;
    int channels = 0;
    int bitrate = 0;
    std::vector<int16_t> interleaved;
};

Decoded DecodeMp3(const std::string& path) {
    Decoded result = {};
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) return result;
    mpg123_format_none(handle);
    mpg123_format(handle, SampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
        int encoding = 0;
        mpg123_getformat(handle, &result.rate, &result.channels, &encoding);
        std::vector<unsigned char> buffer(1 << 16);
        size_t done = 0;
        int status = MPG123_OK;
        while ((status = mpg123_read(handle, buffer.data(), buffer.size(), &done)) == MPG123_OK ||
               status == MPG123_NEW_FORMAT) {
            const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
            result.interleaved.insert(result.interleaved.end(), samples, samples + done / 2);
        }
        const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
        result.interleaved.insert(result.interleaved.end(), samples, samples + done / 2);
        mpg123_frameinfo info = {};
        if (mpg123_info(handle, &info) == MPG123_OK) result.bitrate = info.bitrate;
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return result;
}

// The loop's length in samples as its recipe defines it: all chords' bars at the recipe's tempo and meter.
long RecipeLengthInSamples(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    double tempo = 0, meter = 0, bars = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        double value = 0;
        if (command == "tempo")
            words >> tempo;
        else if (command == "meter")
            words >> meter;
        else if (command == "chord" && words >> value)
            bars += value;
    }
    return std::lround(bars * meter * 60.0 / tempo * SampleRate);
}

} // namespace

TEST(Sounds, MusicLoopsWithoutGapOrClick) {
    static bool initialised = (mpg123_init(), true);
    (void)initialised;
    const Decoded music = DecodeMp3("glimmerflusk.mp3");
    ASSERT_EQ(music.rate, SampleRate);
    ASSERT_EQ(music.channels, 2);
    EXPECT_GE(music.bitrate, 128);
    const long frames = static_cast<long>(music.interleaved.size() / 2);
    const long expected = RecipeLengthInSamples(std::string(ASSET_SOURCES) + "/music/glimmerflusk.txt");
    EXPECT_GE(expected, 60L * SampleRate);
    EXPECT_LE(expected, 120L * SampleRate);
    // The encoder's delay and padding are cut by the LAME tag: the decoded file has exactly the recipe's
    // length and the millisecond that opens it.
    constexpr long Millisecond = SampleRate / 1000; // "play music from 1", in whole samples
    ASSERT_EQ(frames, expected + Millisecond);

    // Across the seam (last sample, then the one where the game restarts the music) the wave moves no more
    // than it does within the millisecond on either side, and the 10 ms on either side are neither silent nor
    // of different loudness: no click, no gap.
    constexpr long LevelWindow = 10 * Millisecond;
    for (int channel = 0; channel < 2; ++channel) {
        // The loop as the game plays it: from the restart point to the file's end, round and round.
        auto at = [&](long frame) {
            const long loop = frames - Millisecond;
            return static_cast<int>(music.interleaved[(((frame + loop) % loop) + Millisecond) * 2 + channel]);
        };
        int largestStep = 0;
        double energyEnd = 0, energyStart = 0;
        for (long i = -Millisecond; i < Millisecond; ++i)
            if (i != -1) largestStep = std::max(largestStep, std::abs(at(i + 1) - at(i)));
        for (long i = 0; i < LevelWindow; ++i) {
            energyStart += at(i) * at(i);
            energyEnd += at(-1 - i) * at(-1 - i);
        }
        EXPECT_LE(std::abs(at(0) - at(-1)), largestStep + 16) << "click at the seam, channel " << channel;
        const double rmsStart = std::sqrt(energyStart / LevelWindow),
                     rmsEnd = std::sqrt(energyEnd / LevelWindow);
        EXPECT_GT(rmsStart, 30) << "silence at the start, channel " << channel;
        EXPECT_GT(rmsEnd, 30) << "silence at the end, channel " << channel;
        EXPECT_LT(std::abs(20 * std::log10(rmsStart / rmsEnd)), 6.0)
            << "level jump at the seam, channel " << channel;
    }
}
