// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's file services: bounded reads that tell a missing file from one that cannot be read, and
// atomic replacement and copies that never write through a link, whatever stands at the temporary names.
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The reads below use a bound of 881, one byte more than this table holds, so a table read under
// that bound comes back whole.
const Bytes Table(880, 'T');
// Differs from Table in length and content, so a save that wrote through a link to the victim
// would show in a comparison.
const Bytes VictimBytes = {'v', 'i', 'c', 't', 'i', 'm'};

// A file that cannot be opened gives an empty result instead of an error, so comparing it with
// expected bytes fails the test. The stream follows symlinks, which is why the tests ask
// separately whether a name is a link.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so the bytes are flushed and the
// file closed by the end of the statement, before the next call looks at it.
void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A folder of its own for each test, with "scores.dat" in it and a victim file outside it that a planted
// link points at.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests of this fixture do not meet in one
        // folder.
        root =
            fs::temp_directory_path() /
            ("glimmer_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before TearDown left behind; a missing path is no error
        // here.
        fs::remove_all(root);
        folder = root / "game";
        fs::create_directories(folder);
        // The victim stands beside the game folder, not in it: Names() does not list it, and it
        // survives a test emptying the folder.
        victim = root / "victim";
        WriteAll(victim, VictimBytes);
        // Only the path is set. No file stands there until a test or the code under test makes
        // one.
        target = (folder / "scores.dat").string();
    }
    void TearDown() override { fs::remove_all(root); }

    // Every name in the folder, so that a test sees what was left behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        // A link is listed under its own name, even when it points nowhere, and folders are not
        // descended into.
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path root, folder, victim;
    std::string target;
};

// What stands at a temporary name before a save: what a killed run or someone else left there.
enum class Planted { SymlinkToVictim, HardLinkToVictim, StaleFile, Folder, DanglingLink };

// The name must be free, since creating a link where something already stands throws. The hard
// link needs victim and name on one file system, which holds as both lie under the test's root.
void Plant(Planted kind, const fs::path& at, const fs::path& victim) {
    switch (kind) {
    case Planted::SymlinkToVictim:
        fs::create_symlink(victim, at);
        break;
    case Planted::HardLinkToVictim:
        // A hard link is the victim's own data under a second name, so writing into it would
        // change the victim, though is_symlink says false.
        fs::create_hard_link(victim, at);
        break;
    case Planted::StaleFile:
        WriteAll(at, Bytes(100, 'x'));
        break;
    case Planted::Folder:
        fs::create_directory(at);
        break;
    case Planted::DanglingLink:
        // The link points into the same folder, so a write that followed it would leave a file
        // "nowhere" for Names() to show.
        fs::create_symlink(at.parent_path() / "nowhere", at);
        break;
    }
}

TEST_F(Files, AtomicWriteNeverFollowsWhatStandsAtATemporaryName) {
    struct Row {
        const char* what;
        const char* name; // the fixed name older runs used, or one of the unpredictable ones
        Planted kind;
        bool stays; // a folder is not ours to remove; everything else left at a temporary name goes
    };
    const Row rows[] = {
        {"symlink at the old fixed name", "scores.dat.tmp", Planted::SymlinkToVictim, false},
        {"hard link at the old fixed name", "scores.dat.tmp", Planted::HardLinkToVictim, false},
        {"stale file of a killed run", "scores.dat.tmp-Ab12Cd", Planted::StaleFile, false},
        {"symlink at an unpredictable name", "scores.dat.tmp-zz99Q0", Planted::SymlinkToVictim, false},
        {"hard link at an unpredictable name", "scores.dat.tmp-h4rdLk", Planted::HardLinkToVictim, false},
        {"dangling link", "scores.dat.tmp", Planted::DanglingLink, false},
        {"folder", "scores.dat.tmp", Planted::Folder, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from an empty folder, so the names checked at its end come from that row
        // alone. The victim is not renewed, so damage done to it would show in the later rows too.
        fs::remove_all(folder);
        fs::create_directories(folder);
        Plant(row.kind, folder / row.name, victim);
        ASSERT_TRUE(RtWriteFileAtomic(target, Table));
        EXPECT_EQ(ReadAll(target), Table);
        // ReadAll follows links, so the right bytes alone would not prove that the target is a
        // file of its own.
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(ReadAll(victim), VictimBytes) << "the victim is never written";
        // The whole set is compared: the folder row expects "scores.dat" and "scores.dat.tmp", the
        // other rows "scores.dat" alone, so the planted leftover has to be gone as well.
        std::set<std::string> expected = {"scores.dat"};
        if (row.stays) expected.insert(row.name);
        EXPECT_EQ(Names(), expected) << "no temporary file is left";
    }
}

TEST_F(Files, ATemporaryFileOfASaveStillRunningIsLeftAlone) {
    const fs::path busy = folder / "scores.dat.tmp-Busy01";
    WriteAll(busy, Bytes(10, 'b'));
    // Opening for reading is enough, as flock asks for no write access. The lock belongs to this
    // open file, so it also conflicts with another open of the same file in this process, which
    // lets the test play the other save.
    const int fd = ::open(busy.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(RtWriteFileAtomic(target, Table));
    ::close(fd);
    // The descriptor was the only one holding the lock, so closing it released the lock; the names
    // show that the save made meanwhile left the busy file in place.
    EXPECT_EQ(Names(), (std::set<std::string>{"scores.dat", "scores.dat.tmp-Busy01"}));
    EXPECT_TRUE(RtWriteFileAtomic(target, Table));
    EXPECT_EQ(Names(), std::set<std::string>{"scores.dat"}) << "once unlocked it is a stale file";
}

TEST_F(Files, ALinkAtTheTargetOrTheCopyIsReplacedNotFollowed) {
    fs::create_symlink(victim, target);
    ASSERT_TRUE(RtWriteFileAtomic(target, Table));
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadAll(target), Table);
    EXPECT_EQ(ReadAll(victim), VictimBytes);

    // The same trap at the destination of a copy: the link has to give way to a real file, with
    // the victim unchanged.
    const fs::path copy = folder / "scores.dat.bad";
    fs::create_symlink(victim, copy);
    ASSERT_TRUE(RtCopyFile(target, copy.string()));
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(ReadAll(copy), Table);
    EXPECT_EQ(ReadAll(victim), VictimBytes);
    EXPECT_EQ(Names(), (std::set<std::string>{"scores.dat", "scores.dat.bad"}));
}

TEST_F(Files, ACopySurvivesTheOriginalBeingReplaced) {
    // The old contents differ from Table in length and letter, so a copy that still shared its
    // data with a rewritten original would be noticed.
    WriteAll(target, Bytes(5000, 'd'));
    const fs::path copy = folder / "scores.dat.bad";
    ASSERT_TRUE(RtCopyFile(target, copy.string()));
    ASSERT_TRUE(RtWriteFileAtomic(target, Table));
    EXPECT_EQ(ReadAll(copy), Bytes(5000, 'd'));
    EXPECT_EQ(ReadAll(target), Table);
}

TEST_F(Files, AFailedWriteReportsAndLeavesNothing) {
    // The folder "gone" is never made; the write has to report failure, not create it.
    const std::string inMissingFolder = (folder / "gone" / "scores.dat").string();
    EXPECT_FALSE(RtWriteFileAtomic(inMissingFolder, Table));
    // A folder standing at the target's name cannot be replaced: the temporary file was written, then
    // removed.
    fs::create_directory(target);
    EXPECT_FALSE(RtWriteFileAtomic(target, Table));
    EXPECT_TRUE(fs::is_directory(target));
    // The one name left is the folder planted at the target, so no temporary file remains beside
    // it.
    EXPECT_EQ(Names(), std::set<std::string>{"scores.dat"});
    // With no source to read, the copy must fail without leaving an empty "copy" behind.
    EXPECT_FALSE(RtCopyFile((folder / "missing").string(), (folder / "copy").string()));
    EXPECT_EQ(Names(), std::set<std::string>{"scores.dat"});
}

// The lock beside the table: one holder at a time, a wait that ends, and a link at its name never followed.
TEST_F(Files, TheLockBesideAFileIsHeldByOneAtATimeAndNeverFollowsALink) {
    std::string why;
    const int first = RtLockBeside(target, 1, &why);
    ASSERT_GE(first, 0) << why;
    // Both attempts come from this one process, so the lock has to exclude a second holder here
    // too, not only another process.
    EXPECT_EQ(RtLockBeside(target, 0.1, &why), -1) << "a second holder waits, then gives up";
    // Only this fragment of the message is fixed by the test; the rest of its wording may change.
    EXPECT_NE(why.find("another copy"), std::string::npos) << why;
    RtUnlock(first);
    const int again = RtLockBeside(target, 0.1);
    EXPECT_GE(again, 0) << "free once let go";
    RtUnlock(again);
    // Letting go does not delete the lock file: it stays, and the next holder locks it again.
    EXPECT_EQ(Names(), std::set<std::string>{"scores.dat.lock"});

    // The name has to be free before the link can be planted there.
    fs::remove(folder / "scores.dat.lock");
    const fs::path planted = root / "planted";
    fs::create_symlink(planted, folder / "scores.dat.lock");
    const int throughLink = RtLockBeside(target, 0.1);
    EXPECT_GE(throughLink, 0);
    RtUnlock(throughLink);
    EXPECT_FALSE(fs::exists(planted)) << "nothing made where the link pointed";
    // symlink_status looks at the name itself, so a regular file here means the link was replaced,
    // not opened.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "scores.dat.lock")));
}

TEST_F(Files, ReadsUpToTheBoundAndTellsMissingFromUnreadable) {
    // Ten mebibytes, 10485760 bytes, against a bound of 881: the result must stop at 881 and still
    // count as read.
    WriteAll(target, Bytes(10 * 1024 * 1024, 'z'));
    Bytes bytes;
    ASSERT_EQ(RtReadFile(target, 881, bytes), RtFileRead::Read);
    EXPECT_EQ(bytes, Bytes(881, 'z')) << "a large file is read only up to the bound";

    WriteAll(target, Bytes(100, 's'));
    ASSERT_EQ(RtReadFile(target, 881, bytes), RtFileRead::Read);
    // The vector still held 881 bytes from the read before, so 100 also shows that old contents
    // are dropped.
    EXPECT_EQ(bytes.size(), 100u);

    const fs::path link = folder / "link";
    fs::create_symlink(target, link);
    ASSERT_EQ(RtReadFile(link.string(), 881, bytes), RtFileRead::Read) << "a link to a file is read through";
    EXPECT_EQ(bytes.size(), 100u);

    // Each row puts something at the probe path and names the answer expected. A link to nowhere
    // counts as missing although the link itself exists. Opening a pipe without a writer would
    // normally block, so a plain open would hang this test.
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> make;
        RtFileRead expected;
    };
    const Row rows[] = {
        {"nothing there", [](const fs::path&) {}, RtFileRead::Missing},
        {"a link to nowhere", [&](const fs::path& at) { fs::create_symlink(folder / "nowhere", at); },
         RtFileRead::Missing},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, RtFileRead::Unreadable},
        {"a pipe nobody writes to", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); },
         RtFileRead::Unreadable},
        {"a link to a folder", [&](const fs::path& at) { fs::create_symlink(root, at); },
         RtFileRead::Unreadable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path at = folder / "probe";
        // Removes a link itself, not what it points at, so clearing the probe leaves the rest of
        // the folder alone.
        fs::remove_all(at);
        row.make(at);
        std::string why;
        // Filled beforehand, so that finding it empty shows the failed read cleared it.
        bytes = {1, 2, 3};
        EXPECT_EQ(RtReadFile(at.string(), 881, bytes, &why), row.expected);
        EXPECT_TRUE(bytes.empty());
        if (row.expected == RtFileRead::Unreadable) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST_F(Files, AFileWithoutReadPermissionIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    WriteAll(target, Table);
    // No permission bits are left on the file. TearDown can still delete it, since removal depends
    // on the rights of the folder.
    fs::permissions(target, fs::perms::none);
    Bytes bytes;
    std::string why;
    EXPECT_EQ(RtReadFile(target, 881, bytes, &why), RtFileRead::Unreadable);
    EXPECT_FALSE(why.empty());
}

} // namespace
