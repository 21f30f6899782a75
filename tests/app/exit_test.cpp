// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The built game in a process of its own: without a display it says so and ends; under a private X server it
// ends at a signal or at the loss of the server without waiting for anyone to close a message box, and saves
// its table. Every wait has a limit far above what the end takes, so a hang fails instead of blocking.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto HangLimit = 10s;           // an end that takes longer is a hang
constexpr auto StartLimit = 120s;         // the sanitised build starts slowly on a busy machine
constexpr rlim_t SmallestFileLimit = 100; // bytes: a table of 880 cannot be written

// A process started by the test, its stderr read through a pipe.
struct Process {
    pid_t pid = -1;
    int errors = -1;
    std::string stderrText;
    int status = 0;
    bool ended = false;

    // Reads what stderr has so far without waiting.
    void Drain() {
        char buffer[4096];
        for (ssize_t n; (n = ::read(errors, buffer, sizeof buffer)) > 0;)
            stderrText.append(buffer, std::size_t(n));
    }
    bool WaitForText(const std::string& text, std::chrono::seconds limit) {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            Drain();
            if (stderrText.find(text) != std::string::npos) return true;
            if (::waitpid(pid, &status, WNOHANG) == pid) return ended = true, false;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // True when the process ended within the limit; otherwise it is killed.
    bool WaitForEnd(std::chrono::seconds limit) {
        for (auto end = std::chrono::steady_clock::now() + limit;
             !ended && std::chrono::steady_clock::now() < end;) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(20ms);
        }
        Drain();
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        return ended;
    }
    ~Process() {
        if (pid > 0 && !ended && ::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        if (errors >= 0) ::close(errors);
    }
};

struct Launch {
    std::vector<std::string> argv;
    std::string folder = ".";
    std::vector<std::pair<std::string, const char*>> environment; // a null value removes the variable
    bool smallFiles = false; // no file larger than SmallestFileLimit can be written
    int keepFd = -1;         // left open in the child
};

void Start(Process& process, const Launch& launch) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    process.pid = ::fork();
    ASSERT_GE(process.pid, 0);
    if (process.pid == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        if (::chdir(launch.folder.c_str()) != 0) ::_exit(126);
        for (const auto& [name, value] : launch.environment) {
            if (value)
                ::setenv(name.c_str(), value, 1);
            else
                ::unsetenv(name.c_str());
        }
        if (launch.smallFiles) {
            const rlimit limit = {SmallestFileLimit, SmallestFileLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit); // SIGXFSZ keeps its default: ending the process
        }
        std::vector<char*> argv;
        for (const std::string& word : launch.argv) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    process.errors = pipeEnds[0];
    ::fcntl(process.errors, F_SETFL, O_NONBLOCK);
}

fs::path GameFolder() {
    return fs::path(GAME_DIR);
}

// A folder of its own with a copy of the executable (it makes its own folder current and keeps its table
// there) and links to every asset.
fs::path ScratchGame() {
    std::string pattern = (fs::temp_directory_path() / "glimmer-exit-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    for (const auto& entry : fs::directory_iterator(GameFolder())) {
        const std::string name = entry.path().filename().string();
        if (name == "glimmerflask")
            fs::copy_file(entry.path(), folder / name);
        else if (entry.is_regular_file() && name != "scores.dat")
            fs::create_symlink(entry.path(), folder / name);
    }
    return folder;
}

std::size_t FileSize(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : std::size_t(size);
}

// An X display number that no server answers on.
std::string UnservedDisplay() {
    for (int number = 150;; ++number)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
            !fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return ":" + std::to_string(number);
}

// A private X server on a display number it picks itself.
class PrivateX : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        Launch launch;
        launch.argv = {"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-nolisten", "tcp", "-screen",
                       "0",    "1024x768x24"};
        Start(server, launch);
        ::close(pipeEnds[1]);
        std::string number;
        char c = 0;
        while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeEnds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << server.stderrText;
        display = ":" + number;
        folder = ScratchGame();
        dataHome = (folder / "data").string();
        configHome = (folder / "config").string();
    }
    void TearDown() override {
        if (server.pid > 0 && !server.ended) {
            ::kill(server.pid, SIGTERM);
            server.WaitForEnd(HangLimit);
        }
        if (!folder.empty()) fs::remove_all(folder);
    }
    void StartGame(Process& game, bool smallFiles = false) {
        Launch launch;
        launch.argv = {(folder / "glimmerflask").string()};
        launch.folder = folder.string();
        launch.environment = {{"DISPLAY", display.c_str()},
                              {"WAYLAND_DISPLAY", nullptr},
                              {"SDL_VIDEODRIVER", nullptr},
                              {"XDG_DATA_HOME", dataHome.c_str()},
                              {"XDG_CONFIG_HOME", configHome.c_str()},
                              {"ALSOFT_DRIVERS", "null"}};
        launch.smallFiles = smallFiles;
        Start(game, launch);
    }
    // A damaged table: the game says so in a box at start-up, which stays up until someone clicks it.
    void DamageTheTable() {
        fs::create_directories(TableFolder());
        std::ofstream(TableFolder() / "scores.dat", std::ios::binary) << std::string(100, 'x');
    }
    // The player's own data folder, where the game keeps the table.
    fs::path TableFolder() const { return fs::path(dataHome) / "glimmerflask"; }

    Process server;
    std::string display;
    fs::path folder;
    std::string dataHome, configHome;
};

TEST(NoDisplay, TheGameSaysInOneLineThatItNeedsADisplayAndEnds) {
    struct Row {
        const char* what;
        std::string display; // empty: not set
    };
    const Row rows[] = {{"no display named", ""}, {"an X display that nobody serves", UnservedDisplay()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Process game;
        Launch launch;
        launch.argv = {(GameFolder() / "glimmerflask").string()};
        launch.environment = {{"DISPLAY", row.display.empty() ? nullptr : row.display.c_str()},
                              {"WAYLAND_DISPLAY", nullptr},
                              {"SDL_VIDEODRIVER", nullptr},
                              {"ALSOFT_DRIVERS", "null"}};
        Start(game, launch);
        ASSERT_TRUE(game.WaitForEnd(HangLimit)) << "the game went on without a display";
        ASSERT_TRUE(WIFEXITED(game.status));
        EXPECT_EQ(WEXITSTATUS(game.status), 1);
        EXPECT_EQ(std::count(game.stderrText.begin(), game.stderrText.end(), '\n'), 1) << game.stderrText;
        EXPECT_NE(game.stderrText.find("a graphical display is needed"), std::string::npos)
            << game.stderrText;
        if (!row.display.empty()) {
            EXPECT_NE(game.stderrText.find(row.display), std::string::npos) << game.stderrText;
        }
    }
}

TEST_F(PrivateX, ASignalEndsTheGameWhileAMessageBoxIsUpAndTheTableIsSaved) {
    DamageTheTable();
    Process game;
    StartGame(game);
    ASSERT_TRUE(game.WaitForText("is damaged", StartLimit)) << game.stderrText;
    std::this_thread::sleep_for(500ms); // the box is on the screen
    ::kill(game.pid, SIGTERM);
    ASSERT_TRUE(game.WaitForEnd(HangLimit)) << "the game waited for the box: " << game.stderrText;
    ASSERT_TRUE(WIFEXITED(game.status)) << game.stderrText;
    EXPECT_EQ(WEXITSTATUS(game.status), 0) << game.stderrText;
    EXPECT_EQ(FileSize(TableFolder() / "scores.dat"), 880u);
    EXPECT_EQ(FileSize(TableFolder() / "scores.dat.bad"), 100u);
}

TEST_F(PrivateX, TheLossOfTheXServerEndsTheGameWhileAMessageBoxIsUpAndTheTableIsSaved) {
    DamageTheTable();
    Process game;
    StartGame(game);
    ASSERT_TRUE(game.WaitForText("is damaged", StartLimit)) << game.stderrText;
    std::this_thread::sleep_for(500ms);
    ::kill(server.pid, SIGKILL);
    server.WaitForEnd(HangLimit);
    ASSERT_TRUE(game.WaitForEnd(HangLimit)) << "the game hung after its display went: " << game.stderrText;
    ASSERT_TRUE(WIFEXITED(game.status)) << game.stderrText;
    EXPECT_EQ(game.stderrText.find("XIO:"), std::string::npos) << "the game's own handler, not Xlib's, met the loss";
    EXPECT_EQ(FileSize(TableFolder() / "scores.dat"), 880u) << game.stderrText;
}

// A launcher or a closed terminal leaves stderr on a pipe that nobody reads: the lines the game writes there
// fail, and the game still ends as it would and saves its table.
TEST_F(PrivateX, StderrOnAPipeNobodyReadsNeverKeepsTheTableFromBeingSaved) {
    struct Row {
        const char* what;
        bool loseTheServer; // else SIGTERM
    };
    // The display is lost last: it ends the test's X server.
    const Row rows[] = {{"a damaged table, then SIGTERM", false}, {"a damaged table, then the display lost", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(TableFolder());
        DamageTheTable();
        Process game;
        StartGame(game);
        ::close(game.errors);
        game.errors = -1;
        // The damaged table is copied aside just before the message about it goes to stderr.
        const auto end = std::chrono::steady_clock::now() + StartLimit;
        while (!fs::exists(TableFolder() / "scores.dat.bad") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(fs::exists(TableFolder() / "scores.dat.bad"));
        std::this_thread::sleep_for(500ms); // the message written, the box on the screen
        if (row.loseTheServer) {
            ::kill(server.pid, SIGKILL);
            server.WaitForEnd(HangLimit);
        } else {
            ::kill(game.pid, SIGTERM);
        }
        ASSERT_TRUE(game.WaitForEnd(HangLimit));
        ASSERT_TRUE(WIFEXITED(game.status)) << "ended by signal " << WTERMSIG(game.status);
        EXPECT_EQ(FileSize(TableFolder() / "scores.dat"), 880u);
    }
}

// Under a file-size limit smaller than a table (prlimit --fsize) the save fails as on a full disk: the old
// table stays, no temporary file is left, the failure is said, and the game ends as usual.
TEST_F(PrivateX, ASaveThatFailsAtASignalIsReportedOnStderrWithoutABox) {
    fs::create_directories(TableFolder());
    const std::string old = std::string(20, 'o') + std::string(4, '\0') + std::string(20, 'd');
    std::string table;
    for (int place = 0; place < 20; ++place) table += old;
    std::ofstream(TableFolder() / "scores.dat", std::ios::binary) << table;
    Process game;
    StartGame(game, true);
    std::this_thread::sleep_for(2s); // well into the title
    ::kill(game.pid, SIGTERM);
    ASSERT_TRUE(game.WaitForEnd(HangLimit))
        << "the game waited for someone to close a box: " << game.stderrText;
    ASSERT_TRUE(WIFEXITED(game.status)) << "ended by signal " << WTERMSIG(game.status);
    EXPECT_EQ(WEXITSTATUS(game.status), 0);
    EXPECT_NE(game.stderrText.find("could not be saved"), std::string::npos) << game.stderrText;
    EXPECT_NE(game.stderrText.find(std::strerror(EFBIG)), std::string::npos) << game.stderrText;
    std::ifstream saved(TableFolder() / "scores.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), table);
    for (const auto& entry : fs::directory_iterator(TableFolder()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

} // namespace
