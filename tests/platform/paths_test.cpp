// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's folders: the player's XDG folders from the environment, the data folder from the executable's
// own location, and the folders made for the player's files.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct UserFolderCase {
    // In xdg and home a null pointer stands for a variable that is not set, which is a separate
    // case from one set to an empty string.
    const char* name;
    const char* xdg;
    const char* home;
    std::string expected;
};

TEST(UserFolder, AbsoluteXdgFirstThenHomeThenNone) {
    const UserFolderCase cases[] = {
        {"absolute XDG value", "/srv/ann/data", "/home/ann", "/srv/ann/data/glimmerflask/"},
        {"XDG value with slashes to tidy", "/srv//ann/./data/", "/home/ann", "/srv/ann/data/glimmerflask/"},
        {"relative XDG value is ignored", "ann/data", "/home/ann", "/home/ann/.local/share/glimmerflask/"},
        {"empty XDG value is ignored", "", "/home/ann", "/home/ann/.local/share/glimmerflask/"},
        {"no XDG value", nullptr, "/home/ann", "/home/ann/.local/share/glimmerflask/"},
        {"home with a trailing slash", nullptr, "/home/ann/", "/home/ann/.local/share/glimmerflask/"},
        {"home is the root", nullptr, "/", "/.local/share/glimmerflask/"},
        {"relative home counts as none", nullptr, "ann", ""},
        {"empty home counts as none", nullptr, "", ""},
        {"neither", nullptr, nullptr, ""},
        {"relative XDG value and no home", "ann/data", nullptr, ""},
        {"absolute XDG value without home", "/srv/ann/data", nullptr, "/srv/ann/data/glimmerflask/"},
    };
    // The third argument matters only when home is used: "/home/ann" gives
    // "/home/ann/.local/share/glimmerflask/", while an absolute XDG value takes the place of both
    // parts. Each folder found ends in a slash, so a file name can be appended directly; an empty
    // result means no folder.
    for (const UserFolderCase& c : cases)
        EXPECT_EQ(UserFolder(c.xdg, c.home, ".local/share"), c.expected) << c.name;
    EXPECT_EQ(UserFolder(nullptr, "/home/ann", ".config"), "/home/ann/.config/glimmerflask/");
}

TEST(DataFolderCandidates, BesideTheExecutableThenTheInstalledDataFolderRelativeToIt) {
    // The second candidate swaps the last part of the program's folder for the shared data path:
    // "/usr/games/" leads to "/usr/share/games/glimmerflask/". The next case shows that a missing
    // trailing slash makes no difference.
    EXPECT_EQ(DataFolderCandidates("/usr/games/"),
              (std::vector<std::string>{"/usr/games/", "/usr/share/games/glimmerflask/"}));
    EXPECT_EQ(DataFolderCandidates("/opt/moved/games"),
              (std::vector<std::string>{"/opt/moved/games/", "/opt/moved/share/games/glimmerflask/"}));
    // With no folder known, both candidates are relative to the current folder.
    EXPECT_EQ(DataFolderCandidates(""), (std::vector<std::string>{"", "../share/games/glimmerflask/"}));
}

// Each test gets a scratch folder and an environment of its own; the environment is put back afterwards.
class FolderSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "glimmerflask-paths-XXXXXX").string();
        // mkdtemp writes the chosen letters over the six X's, so it needs the string's own
        // writable buffer.
        scratch = fs::path(::mkdtemp(pattern.data()));
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is saved as nullopt, so that TearDown removes it again instead of
            // leaving it set to an empty string.
            saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // RtFindFolders fills this shared object, so it is emptied here to keep one test's folders
        // out of the next.
        Folders = {};
        fs::remove_all(scratch);
    }
    // Linux keeps a link to the running program at /proc/self/exe. The slash at the end matches
    // the form in which the folders are compared.
    static std::string ProgramFolder() {
        return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    }
    fs::path scratch;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(FolderSearch, FindsTheDataBesideTheExecutableAndThePlayersFoldersFromTheEnvironment) {
    ::setenv("HOME", scratch.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // The test program's own file is sure to lie in its own folder, so it serves as the data file
    // to be found.
    const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
    // The first name does not exist and the second does, so one name found is enough. The first
    // argument has no say here: the folder expected is the one from /proc/self/exe.
    ASSERT_TRUE(RtFindFolders("ignored", {"no-such-file.png", self}));
    EXPECT_EQ(Folders.data, ProgramFolder());
    EXPECT_EQ(Folders.userData, (scratch / "data/glimmerflask/").string());
    // XDG_CONFIG_HOME was set to a relative path, so the folder must come from HOME instead.
    EXPECT_EQ(Folders.userConfig, (scratch / ".config/glimmerflask/").string());
    EXPECT_TRUE(Folders.userDataKnown);
    EXPECT_TRUE(Folders.userConfigKnown);
    EXPECT_EQ(Folders.legacyScores, ProgramFolder() + "scores.dat") << "the data beside it: a build folder";
    // The expected path is tidied as text, without looking at the disk, so the icon need not
    // exist.
    EXPECT_EQ(Folders.windowIcon, fs::path(ProgramFolder() + GLIMMER_ICONS_FROM_PROGRAM + "/128x128/apps/" +
                                           GLIMMER_APP_ID + ".png")
                                      .lexically_normal()
                                      .string());
}

TEST_F(FolderSearch, NoDataFolderNamesTheFoldersLookedInAndNoHomeLeavesNowhereForThePlayersFiles) {
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_FALSE(RtFindFolders("ignored", {"no-such-file.png"}));
    // Compares the whole list, so the order in which the folders were tried counts too.
    EXPECT_EQ(Folders.dataLookedIn, DataFolderCandidates(ProgramFolder()));
    EXPECT_EQ(Folders.data, "");
    EXPECT_FALSE(Folders.userDataKnown);
    EXPECT_FALSE(Folders.userConfigKnown);
    EXPECT_EQ(Folders.userData, "");
    EXPECT_EQ(Folders.legacyScores, "") << "no data beside the executable: not a build folder";
}

TEST_F(FolderSearch, MakeFolderCreatesMissingParentsForTheOwnerOnlyAndAcceptsOneThatExists) {
    const fs::path deep = scratch / "a" / "b" / "glimmerflask";
    ASSERT_TRUE(RtMakeFolder(deep.string() + "/"));
    EXPECT_TRUE(fs::is_directory(deep));
    // Checks the parents as well as the last folder, since all three had to be made. The scratch
    // folder is left out, as mkdtemp made it.
    for (const fs::path& made : {scratch / "a", scratch / "a" / "b", deep}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        // The mask drops the file type bits and keeps the permissions; 0700 leaves group and
        // others nothing.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(RtMakeFolder(deep.string() + "/")) << "a folder that exists is fine";
    EXPECT_TRUE(RtMakeFolder("")) << "the current folder";

    std::ofstream(scratch / "file") << "x";
    EXPECT_FALSE(RtMakeFolder((scratch / "file" / "below/").string())) << "a file stands in the way";
    // Here the last name exists, but as a file: being there already must not pass for being a
    // folder.
    EXPECT_FALSE(RtMakeFolder((scratch / "file/").string()));
}

// Whether a file could be made, told from the nearest name that exists, without making anything.
TEST(RtCanMakeFilesFor, TheNearestExistingNameMustBeAFolderThatCanBeWritten) {
    // This test does not use the fixture, so it clears its fixed folder itself, both before and
    // after.
    const fs::path scratch = fs::temp_directory_path() / "glimmer_can_make";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    std::ofstream(scratch / "plain") << "x";
    struct Row {
        const char* what;
        std::string file;
        bool can;
    };
    // In the first row the nearest existing name is the scratch folder, two levels above the file;
    // in the third it is the file "plain", which can hold nothing. The bare name needs the tests
    // to run in a folder they can write to.
    const Row rows[] = {
        {"folders still to be made", (scratch / "a" / "b" / "scores.dat").string(), true},
        {"a bare name: the current folder", "scores.dat", true},
        {"under a plain file", (scratch / "plain" / "b" / "scores.dat").string(), false},
        {"a folder nobody may write in", "/proc/1/nowhere/scores.dat", false},
    };
    for (const Row& row : rows) {
        std::string why;
        EXPECT_EQ(RtCanMakeFilesFor(row.file, &why), row.can) << row.what;
        // A reason is given exactly when the answer is no.
        EXPECT_EQ(why.empty(), row.can) << row.what;
    }
    EXPECT_FALSE(fs::exists(scratch / "a")) << "nothing made";
    fs::remove_all(scratch);
}

} // namespace
