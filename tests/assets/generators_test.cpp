// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The generators behind the assets refuse bad sources: the build stops with a message naming the file (and
// the line, for recipes), and no output is written or overwritten, so a broken source never leaves a
// truncated or stale-looking asset in the game folder.
#include "asset_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Runs the sound, music and picture generators as separate processes on small sources written to a
// scratch folder, then judges them by exit code, printed message and the files left behind. The
// failing cases are tables of BadSource walked by one loop per generator. One good sound recipe is
// also run, and its samples are decoded to check length and pitch.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The name also becomes the file stem and goes unquoted into a shell command, so it must be unique
// within its table and free of spaces.
struct BadSource {
    const char* name;
    const char* text;      // nullptr: the file does not exist
    const char* complaint; // part of the message, after the file's name
};

} // namespace

TEST(Generators, BrokenSoundRecipesFailNamingTheFileAndWriteNothing) {
    const BadSource cases[] = {
        {"missing", nullptr, "cannot open"},
        {"empty", "# only a comment\n", "empty"},
        {"no_length", "tone freq=440\n", ":1: a sound recipe starts with"},
        {"unknown_command", "length 0.3\nhum freq=440\n", ":2: unknown command 'hum'"},
        {"bad_number", "length 0.3\ntone freq=4x0\n", ":2: '4x0' is not a number"},
        {"misspelt_setting", "length 0.3\ntone frequency=440\n", ":2: unknown setting 'frequency'"},
        {"bad_filter", "length 0.3\nnoise filter=notch\n", ":2: filter must be"},
        {"silent", "length 0.3\ntone freq=440 gain=0\n", "only silence"},
        {"too_long", "length 60\ntone freq=440\n", ":1: length must"},
    };
    const std::string folder = MakeScratchFolder();
    // With an empty folder name the paths below would start at the root of the file system.
    ASSERT_FALSE(folder.empty());
    for (const BadSource& c : cases) {
        const std::string recipe = folder + "/" + c.name + ".txt";
        const std::string output = folder + "/" + c.name + ".wav";
        // A null text leaves the recipe absent, which is the very case under test; building a
        // std::string from null would be undefined.
        if (c.text) WriteText(recipe, c.text);
        // An output is planted before the run, so that overwriting, truncating or deleting it
        // shows up in the comparison below.
        WriteText(output, "previous");
        const ToolRun run = RunTool(std::string(SFX_TOOL) + " " + recipe + " " + output);
        // Exactly 1 is asked for, so a tool that crashes or that the shell cannot find (127) does
        // not pass as a refusal.
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.output.find(recipe), std::string::npos) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.complaint), std::string::npos) << c.name << ": " << run.output;
        EXPECT_EQ(ReadWholeFile(output), "previous") << c.name << ": output touched";
        EXPECT_FALSE(FileExists(output + ".part")) << c.name;
    }
}

TEST(Generators, GoodRecipeMakesTheSoundItDescribes) {
    const std::string folder = MakeScratchFolder();
    const std::string recipe = folder + "/beep.txt";
    WriteText(recipe, "length 0.25 # a quarter second\ntone freq=440 decay=1\n");
    const ToolRun run = RunTool(std::string(SFX_TOOL) + " " + recipe + " " + folder + "/beep.wav");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 44-byte header, then a quarter second of 16-bit mono samples...
    const std::string bytes = ReadWholeFile(folder + "/beep.wav");
    // At 44100 samples a second, 0.25 s is 11025 samples of 2 bytes: 22050 bytes, 22094 with the
    // header.
    ASSERT_EQ(bytes.size(), 44u + 2u * 11025u);
    // ...that swing at 440 Hz: about 110 upward zero crossings in a quarter second.
    int crossings = 0;
    // Starting at 0, not below it, keeps the first sample from counting as a crossing.
    int16_t previous = 0;
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
        // WAV samples are little-endian: bytes 0x34 0x12 give 0x1234. Each byte goes through
        // uint8_t first, because a negative char would be sign-extended and spoil the high byte.
        const auto sample =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
        // A crossing is a step from below zero to zero or above, so each full wave counts once:
        // 440 * 0.25 = 110.
        crossings += previous < 0 && sample >= 0;
        previous = sample;
    }
    // The margin of 3 accepts 107 to 113, leaving room for partial waves at the ends.
    EXPECT_NEAR(crossings, 110, 3);
}

TEST(Generators, BrokenMusicRecipeFailsNamingTheLine) {
    // The bad chord stands on the seventh line, after tempo, the four voices and reverb, hence
    // ":7:". The last case has a pad and a chord but lacks bass, arp, bells and reverb.
    const BadSource cases[] = {
        {"bad_note", "tempo 70\npad\nbass\narp\nbells\nreverb\nchord 2 D2 H3 A3\n", ":7: 'H3' is not a note"},
        {"no_chords", "tempo 70\npad\nbass\narp\nbells\nreverb\n", "the piece has no chords"},
        {"missing_voice", "tempo 70\npad\nchord 2 D2 F#3 A3\n", "needs pad, bass, arp, bells and reverb"},
    };
    const std::string folder = MakeScratchFolder();
    for (const BadSource& c : cases) {
        const std::string recipe = folder + "/" + c.name + ".txt";
        const std::string output = folder + "/" + c.name + ".mp3";
        // Every case here has a text, so there is no null check; a case for a missing file would
        // need the one used for the sound recipes.
        WriteText(recipe, c.text);
        const ToolRun run = RunTool(std::string(MUSIC_TOOL) + " " + recipe + " " + output);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.output.find(recipe), std::string::npos) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.complaint), std::string::npos) << c.name << ": " << run.output;
        // Nothing was planted at this path, so any file found here was made by the failed run.
        EXPECT_FALSE(FileExists(output)) << c.name;
    }
}

TEST(Generators, BrokenPictureSourceFailsNamingTheFileAndWritesNothing) {
    const BadSource cases[] = {
        {"missing", nullptr, "Missing picture source"},
        {"not_xml", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect", "Cannot render"},
    };
    const std::string folder = MakeScratchFolder();
    for (const BadSource& c : cases) {
        const std::string svg = folder + "/" + c.name + ".svg";
        const std::string output = folder + "/" + c.name + ".png";
        if (c.text) WriteText(svg, c.text);
        // CMake runs the render script by itself with -P, and the -D definitions must come before
        // it to be visible to the script.
        const ToolRun run = RunTool(std::string(CMAKE_TOOL) + " -DRSVG=" + RSVG_TOOL + " -DSVG=" + svg +
                                    " -DOUT=" + output + " -DWIDTH=8 -DHEIGHT=8 -P " + RENDER_SCRIPT);
        // Any failing status will do here; the message checks that follow tie the failure to this
        // source.
        EXPECT_NE(run.exitCode, 0) << c.name;
        EXPECT_NE(run.output.find(svg), std::string::npos) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.complaint), std::string::npos) << c.name << ": " << run.output;
        EXPECT_FALSE(FileExists(output)) << c.name;
        // The partial picture must be gone too, not just the final one.
        EXPECT_FALSE(FileExists(output + ".part.png")) << c.name;
    }
}
