// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: what each line gives, what a bad one leaves at its default, what is kept for another
// version, and when the game writes it.
#include "ui/settings.h"

#include "audio/music.h"
#include "platform/paths.h"
#include "platform/runtime.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Checks the settings first as text and then as a file. The text tests pass strings through
// ParseSettings and FormatSettings and compare whole Settings values, which the two helpers here
// build. The file tests point Folders at a scratch folder, change the global switches MusicOn and
// SoundOn, and read back what LoadSettings and KeepSettings did on disk. The load comes before the
// change and the keep, because a keep judges this run's changes against the state that was loaded.
Settings With(bool music, bool sound, bool fullScreen, int width = 0, int height = 0,
              std::vector<std::string> other = {}) {
    // The values go in by position, so their order must match the order of the fields in Settings.
    // Fields after the unknown keys keep their defaults.
    return {music, sound, fullScreen, width, height, std::move(other)};
}

// With has no parameter for this flag, so it is set on an otherwise default value.
Settings NoDeviceTold() {
    Settings settings{};
    settings.noSoundDeviceTold = true;
    return settings;
}

struct ParseCase {
    const char* name;
    std::string text;
    Settings expected;
};

TEST(ParseSettings, EachLineAndEachBadValue) {
    const Settings defaults{};
    // A bad value costs only its own key, except that width and height count as a pair: width=99
    // with height=600 gives neither. Each side must lie from 100 to 16384. The last line of a key
    // decides even when it is bad, so music=off followed by music=loud ends at the default, on.
    // The damaged text is given an explicit length because it starts with a zero byte, where a
    // plain C string would already end.
    const ParseCase cases[] = {
        {"missing or empty file", "", defaults},
        {"blank lines only", "\n  \n\t\n", defaults},
        {"everything set", "music=off\nsound=off\nfullscreen=on\nwidth=800\nheight=600\n",
         With(false, false, true, 800, 600)},
        {"spaces, capitals and CR LF", "  Music = OFF \r\nSOUND=No\r\nFullScreen = yes\r\n",
         With(false, false, true)},
        {"other spellings of on and off", "music=0\nsound=false\nfullscreen=1\n", With(false, false, true)},
        {"comments and a section are ignored", "# music=off\n; sound=off\n[glimmerflask]\nfullscreen=true\n",
         With(true, true, true)},
        {"the last of a key given twice counts", "music=off\nmusic=on\n", defaults},
        {"unknown keys are kept in order", "colour=blue\nmusic=off\nlevel = 3\n",
         With(false, true, false, 0, 0, {"colour=blue", "level=3"})},
        {"damaged bytes", std::string("\x00\xff\xfe=\x01\nmu\x00sic=off\n\xc3\xa9=1", 22), defaults},
        {"a line without '=' is dropped", "music off\nsound=off\n", With(true, false, false)},
        {"a key with odd characters is dropped", "mu sic=off\nm\x01=off\n", defaults},
        {"a value with control bytes is dropped", "fullscreen=o\x02n\n", defaults},
        {"music neither on nor off", "music=maybe\nsound=off\n", With(true, false, false)},
        {"sound out of range", "sound=2\n", defaults},
        {"full screen empty", "fullscreen=\n", defaults},
        {"width below the smallest side", "width=99\nheight=600\n", defaults},
        {"height above the largest side", "width=800\nheight=16385\n", defaults},
        {"sides at their limits", "width=100\nheight=16384\n", With(true, true, false, 100, 16384)},
        {"width not a number", "width=wide\nheight=600\n", defaults},
        {"negative width", "width=-800\nheight=600\n", defaults},
        {"width with too many digits", "width=000800\nheight=600\n", defaults},
        {"width alone", "width=800\n", defaults},
        {"height alone", "height=600\n", defaults},
        {"a bad value resets an earlier good one", "music=off\nmusic=loud\n", defaults},
        {"the player was told of no sound device", "no_sound_device_told=on\n", NoDeviceTold()},
        {"told of no sound device, not understood", "no_sound_device_told=twice\n", defaults},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(ParseSettings(c.text), c.expected) << c.name;
}

TEST(FormatSettings, TheNameReadsBackAsItWasAndABadOneGivesNone) {
    // Inputs: names of the score file's Latin-1, and written values that no name could have written.
    // Expected: each name as it was; each bad value no name.
    const std::vector<std::string> names = {"Ann", "Zo\xE9 50%", " spaced ", std::string(20, 'W')};
    // Each name holds something a careless writer would lose: a byte above ASCII and a percent
    // sign, spaces at both ends that trimming would remove, and twenty characters, a length that
    // must still fit.
    for (const std::string& name : names) {
        Settings settings{};
        settings.playerName = name;
        EXPECT_EQ(ParseSettings(FormatSettings(settings)).playerName, name) << name;
    }
    // A percent sign needs two hex digits after it, so a cut-off or non-hex escape spoils the
    // whole name. %07 and %85 are well formed but stand for control codes, and the last line has
    // more letters than the twenty accepted above.
    for (const char* line :
         {"name=%", "name=%4", "name=%zz", "name=%07bell", "name=%85", "name=WWWWWWWWWWWWWWWWWWWWW"})
        EXPECT_EQ(ParseSettings(line).playerName, "") << line;
    EXPECT_EQ(FormatSettings(Settings{}).find("name="), std::string::npos) << "no name, no line";
}

TEST(FormatSettings, ReadsBackAsItWasWithTheUnknownKeysKept) {
    const Settings samples[] = {Settings{}, With(false, true, true, 1024, 576),
                                With(true, false, false, 0, 0, {"colour=blue", "level=3"}), NoDeviceTold()};
    // The round trip alone would not notice a change of wording that both functions share, so the
    // exact text is compared below as well.
    for (const Settings& settings : samples) EXPECT_EQ(ParseSettings(FormatSettings(settings)), settings);
    EXPECT_EQ(FormatSettings(With(false, true, true, 1024, 576)),
              "# Glimmerflask's settings, written by the game when they change.\n"
              "music=off\nsound=on\nfullscreen=on\nwidth=1024\nheight=576\n");
    // The line breaks on both sides make this match a whole line, not part of a longer one.
    EXPECT_NE(FormatSettings(NoDeviceTold()).find("\nno_sound_device_told=on\n"), std::string::npos);
}

// Loading and keeping, in a configuration folder of the test's own that does not exist yet.
class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // This size comes back as width=1280 and height=720 in the files that KeepSettings writes
        // below.
        HarnessBegin(1280, 720);
        // mkdtemp replaces the six X's inside the string itself, so it needs a writable buffer,
        // and it creates only the scratch folder. The two levels below it are left for the code
        // under test.
        std::string pattern = (fs::temp_directory_path() / "glimmerflask-settings-XXXXXX").string();
        scratch = fs::path(::mkdtemp(pattern.data()));
        Folders = {};
        Folders.userConfig = (scratch / "config" / "glimmerflask").string() + "/";
        MusicOn = SoundOn = true;
    }
    // The folders and switches are globals, so they are put back for whichever test runs next.
    void TearDown() override {
        Folders = {};
        MusicOn = SoundOn = true;
        fs::remove_all(scratch);
    }
    // A file that cannot be opened reads as an empty string, which ParseSettings turns into the
    // defaults. Tests that care whether the file is there ask fs::exists.
    std::string Read() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& text) const {
        fs::create_directories(Folders.userConfig);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next load.
        std::ofstream(SettingsPath(), std::ios::binary) << text;
    }
    fs::path scratch;
};

TEST_F(SettingsFile, AMissingFileGivesTheDefaultsAndTheFirstKeepCreatesItsFolderForTheOwner) {
    // Starting from the opposite of the default shows that the load itself sets the switch.
    MusicOn = false;
    LoadSettings();
    EXPECT_TRUE(MusicOn);
    EXPECT_TRUE(SoundOn);
    EXPECT_FALSE(fs::exists(Folders.userConfig)) << "reading creates nothing";

    MusicOn = false;
    KeepSettings();
    EXPECT_EQ(ParseSettings(Read()), With(false, true, false, 1280, 720));
    struct stat info {};
    ASSERT_EQ(::stat(Folders.userConfig.c_str(), &info), 0);
    // The mask leaves only the permission bits, without the file type: the owner has full access,
    // everyone else none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(HarnessBoxes().empty());
}

TEST_F(SettingsFile, LoadSetsTheSwitchesAndAnUnchangedStateIsNotWrittenAgain) {
    // The size equals the harness window's, so after the load nothing differs. The comment and the
    // spacing around the equals signs would be lost in a rewrite, which makes one visible.
    const std::string handWritten = "# mine\nmusic = off\nsound=off\nwidth=1280\nheight=720\ncolour=blue\n";
    Write(handWritten);
    LoadSettings();
    EXPECT_FALSE(MusicOn);
    EXPECT_FALSE(SoundOn);
    KeepSettings();
    EXPECT_EQ(Read(), handWritten) << "the same settings in other words are left as they are";

    // One real change is enough to have the file written, and the unknown key must survive that.
    SoundOn = true;
    KeepSettings();
    EXPECT_EQ(ParseSettings(Read()), With(false, true, false, 1280, 720, {"colour=blue"}));
}

TEST_F(SettingsFile, ADamagedFileGivesTheDefaultsWithoutAMessageAndIsReplacedByACleanOne) {
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // escape before it. The stray bytes run straight into "music", so that line's key is not music
    // and the switch stays on.
    const char damaged[] = "\x7f"
                           "ELF\x00\x01\x02music=off";
    // The explicit length keeps the zero byte in the middle and leaves out the literal's own final
    // one.
    Write(std::string(damaged, sizeof damaged - 1));
    MusicOn = SoundOn = false;
    LoadSettings();
    EXPECT_TRUE(MusicOn);
    EXPECT_TRUE(SoundOn);
    KeepSettings();
    EXPECT_EQ(Read(), FormatSettings(With(true, true, false, 1280, 720)));
    EXPECT_TRUE(HarnessBoxes().empty());
}

// Another copy of the game writes the file while this one runs: what this run changed is laid over what the
// file holds then, key by key, the last writer of a key winning and every other key kept.
TEST_F(SettingsFile, AKeepMergesThisRunsChangesIntoWhatAnotherCopyWrote) {
    struct Row {
        const char* what;
        std::string outside; // the file after the other copy's write
        void (*change)();    // what this run changes
        Settings expected;
    };
    // In the first row music goes off in the file while this run still has it on. Since this run
    // never changed it, off stays, and only sound is laid over it. In the last row the size and
    // colour are not brought back, because this run did not change them either.
    const std::vector<Row> rows = {
        {"the other's switch and key kept beside ours", "music=off\nsound=on\nwidth=1280\nheight=720\ncolour=blue\n",
         [] { SoundOn = false; }, With(false, false, false, 1280, 720, {"colour=blue"})},
        {"our change of the same key wins", "music=on\nsound=on\nwidth=1280\nheight=720\n",
         [] { MusicOn = false; }, With(false, true, false, 1280, 720)},
        {"a file emptied by hand keeps only what we changed", "", [] { SoundOn = false; },
         With(true, false, false)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Write("music=on\nsound=on\nwidth=1280\nheight=720\ncolour=blue\n");
        // The load must come before the other copy's write: it fixes the state from which this
        // run's changes are counted.
        LoadSettings();
        Write(row.outside);
        row.change();
        KeepSettings();
        EXPECT_EQ(ParseSettings(Read()), row.expected) << Read();
        MusicOn = SoundOn = true;
    }
}

// A file the game cannot have written (far larger than its own, or one it cannot read) is left exactly as
// it is, whatever the run changes; the game's own keys take their defaults and the player is told once.
TEST_F(SettingsFile, AFileTooLargeOrUnreadableIsLeftAsItIsAndSaidOnce) {
    // The first line turns music off, so reading even the start of the file would show in MusicOn.
    // The size so far goes into each key, which keeps the keys distinct.
    std::string large = "music=off\n";
    while (large.size() < 100 * 1024) large += "note" + std::to_string(large.size()) + "=a line of a large file\n";
    struct Row {
        const char* what;
        std::function<void()> make;
        std::string why;
    };
    const std::vector<Row> rows = {
        {"100 KB", [&] { Write(large); }, "larger than any settings file"},
        {"a folder named settings.ini", [&] { fs::create_directories(SettingsPath()); }, "not a plain file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HarnessReset();
        // The large file of the first row would otherwise stand where the second row makes its
        // folder.
        fs::remove_all(scratch / "config");
        row.make();
        LoadSettings();
        EXPECT_TRUE(MusicOn) << "the defaults, not the first lines of the file";
        EXPECT_TRUE(HarnessBoxes().empty()) << "said with the other start-up messages";
        SayWhySettingsAreLeftAlone();
        SayWhySettingsAreLeftAlone();
        ASSERT_EQ(HarnessBoxes().size(), 1u) << "said once";
        EXPECT_NE(HarnessBoxes()[0].text.find(row.why), std::string::npos) << HarnessBoxes()[0].text;
        MusicOn = false;
        KeepSettings();
        // The second row has a folder here, with no text to compare, so the check below for
        // existence covers it.
        if (fs::is_regular_file(SettingsPath())) {
            EXPECT_EQ(Read(), large);
        }
        EXPECT_TRUE(fs::exists(SettingsPath()));
        MusicOn = true;
    }
}

TEST_F(SettingsFile, NowhereToKeepThemOrAFolderThatCannotBeMadeIsNeitherAFailureNorAMessage) {
    // With an empty folder name, a path of the bare file name would land in the current folder.
    // Moving into the empty scratch folder makes such a file easy to find.
    fs::current_path(scratch);
    Folders.userConfigKnown = false;
    Folders.userConfig = "";
    MusicOn = false;
    LoadSettings();
    EXPECT_TRUE(MusicOn);
    MusicOn = false;
    KeepSettings();
    EXPECT_FALSE(fs::exists("settings.ini")) << "nothing lands in the current folder";

    Folders = {};
    // A plain file stands where a parent folder is needed, so making the folder fails whatever
    // rights the user has. MusicOn is still false, so there is a change to keep.
    std::ofstream(scratch / "file") << "x";
    Folders.userConfig = (scratch / "file" / "glimmerflask").string() + "/";
    KeepSettings();
    EXPECT_FALSE(fs::exists(SettingsPath()));
    EXPECT_TRUE(HarnessBoxes().empty());
}

} // namespace
