// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/wave_reader.h"

#include "audio_fixtures.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Builds small wave files in memory, writes them to a scratch folder and checks what ReadWave
// makes of each: its result, the format, the sample bytes and the message boxes it raised. The
// tests go through Read, which gathers all four into one ReadOutcome, so a refusal can be told
// from a silent failure. The box list is shared by all reads and has to be emptied before each
// one. The last two tests use files from ALSA and sox instead, and skip themselves where those are
// not installed.
constexpr const char* BoxTitle = "WaveOpenFile Error";

struct ReadOutcome {
    bool ok = false;
    WaveFormat format = {};
    Bytes samples;
    std::vector<RtRecordedBox> boxes;
};

ReadOutcome Read(const std::string& path) {
    // The recorded boxes outlive a read. Without this, a box from an earlier case would be counted
    // against the next one.
    RtRecordedBoxes().clear();
    ReadOutcome out;
    out.ok = ReadWave(path, out.format, out.samples);
    out.boxes = RtRecordedBoxes();
    return out;
}

// The headless runtime is chosen once for the suite, before any test reads a file, so that boxes
// are recorded for Read to collect. The folder is new for each test, as GoogleTest builds a
// fixture object per test.
class WaveReaderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RtUseHeadless(640, 360); }
    ScratchFolder folder;
};

// One channel of 16 bits at 22050 Hz gives a block of 2 bytes and 22050 * 2 = 44100 bytes a
// second, the values the accepting test expects back. The six sample bytes are three such blocks.
const Bytes Pcm = FormatBlock(1, 1, 22050, 16);
const Bytes Samples = {1, 2, 3, 4, 5, 6};

struct ReadCase {
    const char* name;
    Bytes file;
    const char* message; // the box's text; "" for no box
};

TEST_F(WaveReaderTest, AcceptsTheLayoutsItShould) {
    // Chunk order, extra chunks and a longer fmt must not change the result. The three-byte LIST
    // needs a pad byte, so a reader that skips only the declared size would miss the next chunk.
    // The last two cases show that either the RIFF id or the WAVE form is enough; only a file
    // lacking both is refused below.
    const ReadCase cases[] = {
        {"plain", Riff({Chunk("fmt ", Pcm), Chunk("data", Samples)}), ""},
        {"fmt of 18 bytes", Riff({Chunk("fmt ", FormatBlock(1, 1, 22050, 16, 0, 2)), Chunk("data", Samples)}),
         ""},
        {"data before fmt", Riff({Chunk("data", Samples), Chunk("fmt ", Pcm)}), ""},
        {"odd chunk padded", Riff({Chunk("LIST", {9, 9, 9}), Chunk("fmt ", Pcm), Chunk("data", Samples)}),
         ""},
        {"RIFF of another form", Riff({Chunk("fmt ", Pcm), Chunk("data", Samples)}, "RIFF", "AVI "), ""},
        {"WAVE under another id", Riff({Chunk("fmt ", Pcm), Chunk("data", Samples)}, "RIFX", "WAVE"), ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome out = Read(folder.Write("case.wav", c.file));
        EXPECT_TRUE(out.ok);
        EXPECT_TRUE(out.boxes.empty());
        EXPECT_EQ(out.samples, Samples);
        EXPECT_EQ(out.format.formatTag, 1);
        EXPECT_EQ(out.format.channels, 1);
        EXPECT_EQ(out.format.samplesPerSec, 22050u);
        EXPECT_EQ(out.format.avgBytesPerSec, 44100u);
        EXPECT_EQ(out.format.blockAlign, 2);
        EXPECT_EQ(out.format.bitsPerSample, 16);
        EXPECT_EQ(out.format.extraSize, 0);
    }
}

TEST_F(WaveReaderTest, RejectsDamagedFilesWithTheirMessageOrSilently) {
    Bytes truncatedFmt = Riff({Chunk("fmt ", Pcm)});
    // The whole file is 12 + 8 + 16 = 36 bytes; cutting it to 30 leaves the fmt header still
    // declaring 16 bytes.
    truncatedFmt.resize(12 + 8 + 10); // the header of "fmt " and 10 of its 16 bytes
    Bytes fmtPastTheEnd = Riff({Chunk("data", Samples), Chunk("fmt ", Pcm, 40)}); // declares 40, holds 16
    // Two bytes of content are too few for the four-letter form type that follows a RIFF header.
    Bytes firstChunkOnly = Chunk("RIFF", {'W', 'A'});
    Bytes fmtOutside = Riff({Chunk("data", Samples)});
    const Bytes strayFmt = Chunk("fmt ", Pcm);
    // Appended after the RIFF chunk was built, so the fmt lies behind its end and must not be
    // found.
    fmtOutside.insert(fmtOutside.end(), strayFmt.begin(), strayFmt.end());

    const ReadCase cases[] = {
        {"empty file", {}, "mmioDescend"},
        {"no form type", firstChunkOnly, "mmioDescend"},
        {"neither RIFF nor WAVE", Riff({Chunk("fmt ", Pcm), Chunk("data", Samples)}, "RIFX", "AVI "),
         "Not RIFF or WAVE!"},
        {"no fmt", Riff({Chunk("data", Samples)}), "mmioDescend FINDCHUNK"},
        {"fmt outside the RIFF chunk", fmtOutside, "mmioDescend FINDCHUNK"},
        {"fmt of 14 bytes",
         Riff({Chunk("fmt ", Bytes(Pcm.begin(), Pcm.begin() + 14)), Chunk("data", Samples)}),
         "Format Data Too Small!"},
        {"fmt cut short", truncatedFmt, "Cannot Read!"},
        {"float tag 3", Riff({Chunk("fmt ", FormatBlock(3, 1, 22050, 32)), Chunk("data", Samples)}),
         "Wrong Format!"},
        {"extensible tag",
         Riff({Chunk("fmt ", FormatBlock(0xFFFE, 1, 22050, 16, 0, 24)), Chunk("data", Samples)}),
         "Wrong Format!"},
        {"fmt reaching past the end", fmtPastTheEnd, "mmioAscend"},
        {"no data", Riff({Chunk("fmt ", Pcm)}), ""},
        {"short data", Riff({Chunk("fmt ", Pcm), Chunk("data", Samples, 1000)}),
         "The sound claims more data than the file holds: "},
        {"4 GB declared data", Riff({Chunk("fmt ", Pcm), Chunk("data", Samples, 0xFFFFFFF0)}),
         "The sound claims more data than the file holds: "},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome out = Read(folder.Write("case.wav", c.file));
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.samples.empty());
        // An empty message stands for a failure without a box, as when the data chunk is absent.
        if (*c.message) {
            ASSERT_EQ(out.boxes.size(), 1u);
            EXPECT_EQ(out.boxes[0].style, 0);
            EXPECT_EQ(out.boxes[0].title, BoxTitle);
            // A text ending in a blank is followed by the file's name.
            EXPECT_EQ(out.boxes[0].text.rfind(c.message, 0), 0u) << out.boxes[0].text;
        } else {
            EXPECT_TRUE(out.boxes.empty());
        }
    }
}

TEST_F(WaveReaderTest, MissingFileIsAnOpenError) {
    const ReadOutcome out = Read((folder.path / "absent.wav").string());
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(out.boxes.size(), 1u);
    EXPECT_EQ(out.boxes[0].title, BoxTitle);
    EXPECT_EQ(out.boxes[0].text, "mmioOpen");
}

// Files made by nobody here: Debian's ALSA test sounds.
TEST_F(WaveReaderTest, ReadsDebiansAlsaSounds) {
    const std::filesystem::path alsa = "/usr/share/sounds/alsa";
    if (!std::filesystem::is_directory(alsa)) GTEST_SKIP() << "alsa-utils is not installed";
    // Counts the files read, so that a folder without any .wav fails instead of passing with
    // nothing checked.
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(alsa)) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        const ReadOutcome out = Read(entry.path().string());
        EXPECT_TRUE(out.ok);
        EXPECT_TRUE(out.boxes.empty());
        EXPECT_EQ(out.format.bitsPerSample, 16);
        EXPECT_EQ(out.format.blockAlign, out.format.channels * 2);
        EXPECT_GT(out.samples.size(), 0u);
        EXPECT_EQ(out.samples.size() % out.format.blockAlign, 0u);
        ++read;
    }
    EXPECT_GT(read, 0);
}

// Files written by sox in the shapes a player may drop in: what PCM is read, the rest is refused.
TEST_F(WaveReaderTest, ReadsOrRefusesSoxShapes) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    struct SoxCase {
        const char* name;
        const char* options; // output options of sox
        const char* message; // "" when the file reads
        // Compared only for files that read; refused shapes leave both at 0.
        int bits, channels;
    };
    const SoxCase cases[] = {
        {"8-bit", "-b 8 -e unsigned-integer", "", 8, 1},
        {"16-bit stereo", "-b 16 -c 2", "", 16, 2},
        {"24-bit PCM", "-t wavpcm -b 24", "", 24, 1},
        {"24-bit extensible", "-b 24", "Wrong Format!", 0, 0},
        {"float", "-b 32 -e floating-point", "Wrong Format!", 0, 0},
        {"A-law", "-b 8 -e a-law", "Wrong Format!", 0, 0},
    };
    constexpr int Frames = 2205; // 0.1 s at 22050 Hz
    for (const SoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.path / "sox.wav").string();
        const std::string command =
            std::string("sox -q -n -r 22050 ") + c.options + " " + path + " synth 0.1 sine 440 2>/dev/null";
        // Every case writes the same path, so a failed sox run must end the test here, or the
        // previous case's file could be read in its place.
        ASSERT_EQ(std::system(command.c_str()), 0);
        const ReadOutcome out = Read(path);
        EXPECT_EQ(out.ok, !*c.message);
        if (*c.message) {
            ASSERT_EQ(out.boxes.size(), 1u);
            EXPECT_EQ(out.boxes[0].text, c.message);
            continue;
        }
        EXPECT_TRUE(out.boxes.empty());
        EXPECT_EQ(out.format.bitsPerSample, c.bits);
        EXPECT_EQ(out.format.channels, c.channels);
        EXPECT_EQ(out.format.samplesPerSec, 22050u);
        // The 16-bit stereo file gives 2205 * 2 * 16 / 8 = 8820 bytes. The 8-bit and 24-bit ones
        // give 2205 and 6615, both odd, so a chunk's pad byte must not be counted among the
        // samples.
        EXPECT_EQ(out.samples.size(), std::size_t(Frames) * c.channels * c.bits / 8);
    }
}

} // namespace
