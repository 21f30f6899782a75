// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The controls table that the help lists is the one README.md shows, row for row.
#include "ui/controls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The cells of a Markdown table row "| a | b |", trimmed.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t at = 1;
    while (at < line.size()) {
        const std::size_t bar = line.find('|', at);
        if (bar == std::string::npos) break;
        std::string cell = line.substr(at, bar - at);
        const std::size_t first = cell.find_first_not_of(' ');
        cell = first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1);
        cells.push_back(cell);
        at = bar + 1;
    }
    return cells;
}

// README's controls table: the rows under its header and rule line.
std::vector<std::vector<std::string>> ReadmeControls() {
    std::ifstream readme(README_FILE);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(readme, line)) {
        if (line == "| Action | Keyboard | Mouse | Gamepad |") {
            inTable = true;
            std::getline(readme, line); // the rule under the header
            continue;
        }
        if (!inTable) continue;
        if (!line.starts_with("|")) break;
        rows.push_back(Cells(line));
    }
    return rows;
}

} // namespace

TEST(Controls, ReadmeShowsTheHelpsTableRowForRow) {
    // Inputs: README.md and the table the help lists. Expected: the same rows in the same order, a device
    // without a way an empty cell in both.
    const std::vector<std::vector<std::string>> readme = ReadmeControls();
    const std::vector<ControlRow>& table = ControlsTable();
    ASSERT_EQ(readme.size(), table.size()) << "README.md's controls table has another number of rows";
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].action);
        EXPECT_EQ(readme[i], (std::vector<std::string>{table[i].action, table[i].keyboard, table[i].mouse,
                                                       table[i].gamepad}));
    }
}
