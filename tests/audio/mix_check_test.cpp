// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checker of recorded mixes (tools/record_mix.sh), run on mixes made here: a second of silence, half a
// second of a tone, then silence up to three seconds, in each layout the wave writer may use.
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>

namespace {

// Serves both as a frame count and as the sampling rate, so `i / Second` in the sine formulas is a
// time in seconds.
constexpr int Second = MixRate;
constexpr unsigned TagPcm = 1, TagFloat = 3, TagExtensible = 0xFFFE;
// `Chunk` takes its declared size as a long long, so this value arrives as 4294967295 and is
// written out, not mistaken for the -1 that means "use the real size".
constexpr std::uint32_t Unwritten = 0xFFFFFFFF; // the size a recorder leaves when it is not closed

// One sample of the stereo mix at frame i: the tone between 1 s and 1.5 s, silence elsewhere.
double MixSample(int i) {
    // The bounds are frames 44100 and 66150. Both fall on whole cycles of 440 Hz, so the tone
    // begins and ends at a zero crossing.
    return i >= Second && i < Second * 3 / 2 ? 0.5 * std::sin(2 * M_PI * 440.0 * i / Second) : 0;
}

// Both channels get the same sample. `sample` must stay within -1..1, because the 16-bit
// conversion cannot hold more than 1.0 * 32767 plus a fraction. Any width other than 16 or 32
// yields no data.
Bytes MixData(unsigned bits, const std::function<double(int)>& sample = MixSample) {
    Bytes b;
    for (int i = 0; i < 3 * Second; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            if (bits == 16)
                Put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(sample(i) * 32767)));
            if (bits == 32) {
                const float v = static_cast<float>(sample(i));
                std::uint32_t raw = 0;
                // Copies the float's bit pattern, which a numeric conversion to an integer would
                // lose.
                std::memcpy(&raw, &v, sizeof raw);
                Put32(b, raw);
            }
        }
    }
    return b;
}

// The format block as WAVE_FORMAT_EXTENSIBLE: the real tag moves into the sub-format's first two bytes.
Bytes ExtensibleFormat(unsigned tag, unsigned bits) {
    // The 24 extra bytes extend the 16-byte block to 40. Whatever is not set below stays zero,
    // including the channel mask at offset 20.
    Bytes format = FormatBlock(TagExtensible, 2, Second, bits, 0, 24);
    format[16] = 22; // the size of the extension
    format[18] = static_cast<std::uint8_t>(bits);
    format[24] = static_cast<std::uint8_t>(tag);
    return format;
}

struct Outcome {
    // Stays -1 when the tool could not be run or did not exit normally, so it matches no expected
    // exit status.
    int status = -1;
    std::string output;
    // The checker's line for `name`, empty when there is none.
    std::string Line(const std::string& name) const {
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind(name + " ", 0) == 0) return line;
        return "";
    }
};

// The shell splits `arguments` at spaces, so paths must not contain any. Standard error is merged
// into the output, which lets a failed expectation print the tool's complaints too.
Outcome RunCheck(const std::string& arguments) {
    Outcome outcome;
    FILE* pipe = popen((std::string(MIX_CHECK_TOOL) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
    const int status = pclose(pipe);
    // `pclose` returns a wait status, not the exit code, which has to be extracted and exists only
    // after a normal exit.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// False for the empty string that `Line` returns when a name is not reported, so a missing line
// fails the expectation.
bool Has(const std::string& line, const char* text) {
    return line.find(text) != std::string::npos;
}

TEST(MixCheck, AStartOverTheToneIsHeardInEveryLayout) {
    ScratchFolder folder;
    const std::string trace = folder.Write("trace.txt", Text("1 start t.wav 44100\n"));
    // In the last layout only the data chunk's size is false; the outer chunk still carries the
    // real one.
    const std::pair<const char*, Bytes> mixes[] = {
        {"16-bit", Riff({Chunk("fmt ", FormatBlock(TagPcm, 2, Second, 16)), Chunk("data", MixData(16))})},
        {"float", Riff({Chunk("fmt ", FormatBlock(TagFloat, 2, Second, 32)), Chunk("data", MixData(32))})},
        {"extensible 16-bit",
         Riff({Chunk("fmt ", ExtensibleFormat(TagPcm, 16)), Chunk("data", MixData(16))})},
        {"extensible float",
         Riff({Chunk("fmt ", ExtensibleFormat(TagFloat, 32)), Chunk("data", MixData(32))})},
        {"size never written",
         Riff({Chunk("fmt ", FormatBlock(TagPcm, 2, Second, 16)), Chunk("data", MixData(16), Unwritten)})},
    };
    for (const auto& [layout, bytes] : mixes) {
        SCOPED_TRACE(layout);
        const Outcome outcome = RunCheck(folder.Write("mix.wav", bytes) + " " + trace + " t.wav");
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        // Holds for the unwritten size as well, where the declared 4294967295 bytes would amount
        // to more than 24000 s.
        EXPECT_TRUE(Has(outcome.output, "3.0 s at 44100 Hz")) << outcome.output;
        const std::string line = outcome.Line("t.wav");
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2) = 0.354, which is -9.0 dB.
        EXPECT_TRUE(Has(line, " ok ") && Has(line, "starts   1") && Has(line, "lowest   -9.0 dB")) << line;
    }
}

TEST(MixCheck, SilentMissingAndUnexpectedStartsFail) {
    ScratchFolder folder;
    const std::string mix = folder.Write(
        "mix.wav", Riff({Chunk("fmt ", FormatBlock(TagPcm, 2, Second, 16)), Chunk("data", MixData(16))}));
    const std::string heard = "1.0 start heard.wav 44100\n";
    // The tone lasts from 1 s to 1.5 s, so silent.wav has one start in silence and one in the
    // tone. The cut.wav start at 2.95 s has only 50 ms of recording left: it is counted separately
    // and does not fail the effect.
    const std::string text = heard + "0.2 start silent.wav 44100\n1.1 start silent.wav 44100\n"
                                     "1.1 start cut.wav 44100\n2.95 start cut.wav 44100\n"
                                     "1.2 start loaded.wav 44100\n";
    const std::string trace = folder.Write("trace.txt", Text(text));
    const Outcome outcome = RunCheck(mix + " " + trace +
                                     " heard.wav silent.wav cut.wav absent.wav --unplayed loaded.wav"
                                     " --unplayed quiet.wav");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(Has(outcome.Line("heard.wav"), " ok ")) << outcome.output;
    EXPECT_TRUE(Has(outcome.Line("silent.wav"), "FAIL") && Has(outcome.Line("silent.wav"), "silent at 1"))
        << outcome.output;
    EXPECT_TRUE(Has(outcome.Line("cut.wav"), " ok ") &&
                Has(outcome.Line("cut.wav"), "1 past the recording's end"))
        << outcome.output;
    EXPECT_TRUE(Has(outcome.Line("absent.wav"), "FAIL never started")) << outcome.output;
    // This start is over the tone and would be heard; it fails because `--unplayed` demands that
    // the file has no start at all.
    EXPECT_TRUE(Has(outcome.Line("loaded.wav"), "FAIL")) << outcome.output;
    EXPECT_TRUE(Has(outcome.Line("quiet.wav"), " ok ")) << outcome.output;

    const std::string onlyHeard = folder.Write("heard.txt", Text(heard));
    // The same mix passes once the trace holds only the heard start, so the failures above come
    // from the trace and the arguments.
    EXPECT_EQ(RunCheck(mix + " " + onlyHeard + " heard.wav --unplayed loaded.wav").status, 0);
    // Unreadable input has its own exit status, distinct from the 1 of a failed check.
    EXPECT_EQ(RunCheck(trace + " " + trace + " heard.wav").status, 2); // a trace is no WAV
}

// A tone over the whole recording but for one gap, and the music's restart traced where the gap ends: the
// gap is the loop's silence; the whole mix's peak and its frames at full scale are counted.
TEST(MixCheck, LoopsAreCheckedForSilenceAndTheWholeMixForFullScale) {
    struct Row {
        const char* name;
        double gapSeconds, amplitude;
        const char* silence;
        const char* whole;
        int status;
    };
    // Amplitude 0.5 peaks at 20 * log10(0.5) = -6.02 dB. Amplitude 2.0 is clamped to 32767, a hair
    // below 32768, hence "-0.00". Of the gaps, 10 ms is tolerated and 300 ms fails, while clipping
    // is reported without changing the exit status.
    const Row rows[] = {
        {"seamless", 0, 0.5, "longest silence 0.0 ms", "peak -6.02 dB, 0 frames at full scale", 0},
        {"10 ms gap", 0.01, 0.5, "longest silence 10.0 ms", "peak -6.02 dB, 0 frames at full scale", 0},
        {"300 ms gap", 0.3, 0.5, "longest silence 300.0 ms", "peak -6.02 dB, 0 frames at full scale", 1},
        {"clipped", 0, 2.0, "longest silence 0.0 ms", "peak -0.00 dB", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder folder;
        // For the 10 ms row the gap covers frames 88200 to 88640, 441 in all; with a gap of 0 the
        // range is empty and the tone runs on.
        const int gapFrom = 2 * Second, gapTo = gapFrom + static_cast<int>(row.gapSeconds * Second);
        const auto sample = [&](int i) {
            const double tone = row.amplitude * std::sin(2 * M_PI * 440.0 * i / Second);
            // The clamp flattens the 2.0 amplitude into clipped peaks and keeps the samples within
            // what `MixData` can convert.
            return i >= gapFrom && i < gapTo ? 0 : std::clamp(tone, -1.0, 1.0);
        };
        const std::string mix = folder.Write(
            "mix.wav", Riff({Chunk("fmt ", FormatBlock(TagPcm, 2, Second, 16)), Chunk("data", MixData(16, sample))}));
        const std::string trace = folder.Write(
            "trace.txt", Text("0.0 start m.mp3 44100\n" + std::to_string(2.0 + row.gapSeconds) + " start m.mp3 44100\n"));
        const Outcome outcome = RunCheck(mix + " " + trace + " --loop m.mp3");
        EXPECT_EQ(outcome.status, row.status) << outcome.output;
        EXPECT_TRUE(Has(outcome.Line("m.mp3"), row.silence)) << outcome.output;
        EXPECT_TRUE(Has(outcome.output, row.whole)) << outcome.output;
        // The leading space keeps counts such as "10 frames" from matching. For the clipped row
        // the text must be absent, meaning a count other than zero.
        EXPECT_EQ(Has(outcome.output, " 0 frames at full scale"), row.amplitude < 1) << outcome.output;
    }
}

} // namespace
