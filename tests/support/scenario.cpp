// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-program test scripts run from the harness's step function.
#include "support/scenario.h"

#include "platform/runtime.h"
#include "platform/text.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/records.h"
#include "support/harness.h"
#include "ui/events.h"
#include "ui/targets.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {
constexpr int MenuSettleSteps = 90;  // the menu's smoothing has all but converged after 1.5 s
// Vertical distance between two probes of the menu scan; an item less tall than this could be
// stepped over.
constexpr double ScanStride = 6;

// The step at index "at" is the one being tried; "at" equal to steps.size() means the script is
// over.
struct Script {
    std::vector<ScriptStep> steps;
    std::size_t at = 0;
};
// Kept only so that ScriptFinished can look at the latest script; the pump's callback holds its
// own reference.
std::shared_ptr<Script> Current;

// Files a run in the game folder may have left there (benchmarks run in it): never shared with a test.
bool IsPlayersFile(const std::string& name) {
    // Names are matched exactly. A file the game writes but that is not listed here would be
    // linked into the scratch folder, and writing through the link would change the real one.
    return name == "scores.dat" || name == "scores.dat.bad" || name == "statistics.dat" ||
           name == "statistics.dat.bad" || name == "settings.ini" || name == "game.sav" || name == "game.sav.bad" ||
           name == "game.sav.lock";
}
} // namespace

void RunScript(std::vector<ScriptStep> steps, std::function<void()> watch) {
    Current = std::make_shared<Script>(Script{std::move(steps), 0});
    HarnessOnStep([script = Current, watch] {
        if (watch) watch();
        // At most one step is tried per pump step, so a step that follows a finished one sees the
        // game only at the next pump step.
        if (script->at < script->steps.size() && script->steps[script->at]()) ++script->at;
    });
}

// False before the first RunScript; a script with no steps counts as finished at once.
bool ScriptFinished() { return Current && Current->at >= Current->steps.size(); }

ScriptStep WaitForMode(int mode) {
    return [mode] { return ScreenMode == mode; };
}

ScriptStep WaitSteps(int steps) {
    // Copies of a std::function share this counter, so a wait can be used only once: WaitSteps(10)
    // is done on its tenth call, and on every later one.
    auto left = std::make_shared<int>(steps);
    return [left] { return --*left <= 0; };
}

ScriptStep Do(std::function<void()> action) {
    return [action] {
        action();
        return true;
    };
}

ScriptStep ClickMenuItem(int k) {
    auto settle = std::make_shared<int>(MenuSettleSteps);
    // The click goes where the scan found the item: a hover from where the mouse happened to rest before the
    // scan moved it is not taken, since the click would land elsewhere.
    auto y = std::make_shared<double>(-ScanStride);
    // With 90 settle steps, 89 calls in the menu only count down; the 90th moves the mouse to y =
    // 0, and the next call reads the hover. Past the bottom the scan restarts at the top, so an
    // item that is never hovered keeps the script waiting.
    return [settle, y, k] {
        if (ScreenMode != ModeMenu) return false;
        if (--*settle > 0) return false;
        double x = RtClientWidth() / 2.0;
        if (*y >= 0 && MenuHover == k) {
            HarnessClick(x, *y);
            return true;
        }
        *y = *y + ScanStride > RtClientHeight() ? 0 : *y + ScanStride;
        HarnessMouseMove(x, *y);
        return false;
    };
}

ScriptStep ClickConfirmButton(const std::vector<std::string>& labels, const std::string&, int i) {
    // The box's buttons as its last frame drew them, at whatever size the window gives its texts.
    return [count = labels.size(), i] {
        // Only the number of labels is compared, not their wording; i must lie between 1 and that
        // number.
        if (ScreenMode != ModeConfirm || ConfirmButtonBoxes.size() != count) return false;
        const TargetBox& box = ConfirmButtonBoxes[std::size_t(i) - 1];
        HarnessClick((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        return true;
    };
}

void SetBoardRows(const char* const rows[7]) {
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 7; ++column) {
            const char c = rows[row - 1][column - 1];
            // Text runs row by row, while Board is indexed by column first, both from 1. '7' gives
            // 7; without a '.', EmptyCell keeps its former value.
            Board[column][row] = (c == '.') ? 0 : (c == 'A') ? 10 : c - '0';
            if (c == '.') EmptyCell = {column, row};
        }
    }
}

const char* const OneMoveBlock[7] = {
    "6789A23", "9A21456", "3451789", "678.123", "9A23456", "3456789", "6789A23",
};

void ClickCell(int column, int row) {
    // Cells count from 1, so column 4 is clicked 3.5 cells from the board's left edge.
    HarnessClick(Layout.CellsLeft + (column - 0.5) * Layout.CellSize, Layout.CellsTop + (row - 0.5) * Layout.CellSize);
}

void MakeABlock() {
    // Row 2 stands in when the empty cell is in row 1, so that no token is written over it.
    const int row = EmptyCell.row == 1 ? 2 : 1;
    for (int column = 1; column <= 3; ++column) Board[column][row] = 1;
    for (int column = 1; column <= 4; ++column) {
        // Neighbouring 1s beneath, and the one to the right, become 2s so that they don't enlarge
        // the block. An empty cell here holds 0 and stays as it is.
        if (Board[column][row + 1] == 1) Board[column][row + 1] = 2;
    }
    if (Board[4][row] == 1) Board[4][row] = 2;
}

// MakeABlock only places tokens, so the script waits for the game itself to raise GameScore before
// leaving. Build a new list for each run, since the waits inside are used up.
std::vector<ScriptStep> PlayAScoringGame() {
    return {Do([] { HarnessKey(KeyEscape); }),
            WaitForMode(ModeMenu),
            ClickMenuItem(1),
            WaitForMode(ModeGame),
            WaitSteps(10),
            Do(MakeABlock),
            [] { return GameScore > 0; },
            WaitSteps(10),
            Do([] { HarnessKey(KeyEscape); }),
            WaitForMode(ModeConfirm),
            ClickConfirmButton({"Yes", "no"}, "Leave the game ?", 1),
            WaitForMode(ModeNameEntry)};
}

std::string EnterScratchGameFolder(const std::vector<std::string>& leaveOut) {
    namespace fs = std::filesystem;
    const char* gameDir = std::getenv("GLIMMER_GAME_DIR");
    fs::path source = gameDir ? fs::path(gameDir) : fs::current_path();
    // mkdtemp writes the unique name over the six X's, hence a modifiable string.
    std::string pattern = (fs::temp_directory_path() / "glimmerflask-XXXXXX").string();
    fs::path scratch = ::mkdtemp(pattern.data());
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        std::string name = entry.path().filename().string();
        bool skipped = std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end();
        // Subfolders are left out; is_regular_file follows links, so a link to a file is linked
        // again.
        if (!skipped && entry.is_regular_file() && !IsPlayersFile(name))
            fs::create_symlink(entry.path(), scratch / name);
    }
    // This moves the whole process: relative paths, such as those from a command line, must be
    // made absolute before the call.
    fs::current_path(scratch);
    return scratch.string();
}
