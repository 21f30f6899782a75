// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The choosable targets of the screens and what choosing each one does.
#include "ui/targets.h"

#include "rules/blocks.h"
#include "rules/board.h"
#include "ui/events.h"

#include <deque>

namespace {
// Cells chosen while tokens slid, oldest first; kept for one game (the game drops them when it begins, asks
// a question or ends).
std::deque<CellPos> ChosenCells;
} // namespace

bool StrictlyInside(const TargetBox& box, double x, double y) {
    return box.left < x && x < box.right && box.top < y && y < box.bottom;
}

int BoxAt(const std::vector<TargetBox>& boxes, double x, double y) {
    for (std::size_t k = 0; k < boxes.size(); ++k)
        if (StrictlyInside(boxes[k], x, y)) return int(k) + 1;
    return 0;
}

int MenuItemAt(double x, double y) {
    return BoxAt(MenuItemBoxes, x, y);
}

void ChooseMenuItem(int k) {
    if (MenuChoice == 0 && k >= 1 && k <= int(MenuItemBoxes.size())) MenuChoice = k;
}

int ConfirmButtonAt(double x, double y) {
    return BoxAt(ConfirmButtonBoxes, x, y);
}

void ChooseConfirmButton(int i) {
    if (ConfirmChoice == 0 && i >= 1 && i <= int(ConfirmButtonBoxes.size())) ConfirmChoice = i;
}

void ChooseCell(CellPos cell) {
    ChosenCells.push_back(cell);
    TakeChosenCells();
}

void TakeChosenCells() {
    while (!ChosenCells.empty() && SlidingCount == 0) {
        const CellPos cell = ChosenCells.front();
        ChosenCells.pop_front();
        if (PlayerMoveDirection(cell.column, cell.row) > 0) ApplyMove(cell.column, cell.row);
    }
}

void DropChosenCells() {
    ChosenCells.clear();
}
