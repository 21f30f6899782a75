// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/board_cursor.h"

#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/demo_player.h"
#include "ui/events.h"
#include "ui/targets.h"

#include <algorithm>

namespace {

constexpr int SmallestBlock = 3;

bool SameCell(CellPos a, CellPos b) {
    return a.column == b.column && a.row == b.row;
}

// Holds for a found hint and for the notice alike; callers tell them apart by Hint.found. With
// until at 12, it is over at exactly 12.
bool HintOnShow(double now) {
    return now < Hint.until && SameCell(Hint.emptyCell, EmptyCell);
}

bool BoardSettled() {
    return SlidingCount == 0 && RemovalQueue.empty() && RefillFlights.empty() && LargestBlock() < SmallestBlock;
}

void MoveCursor(Action action) {
    // The first arrow only places the cursor and takes no step, whichever way it points.
    if (!BoardCursor.placed) {
        BoardCursor = {true, EmptyCell};
        return;
    }
    BoardCursor.cell = CursorStep(BoardCursor.cell, action);
}

} // namespace

// Rows grow downwards from 1, so Up at row 1 stays at 1. Actions that are no arrow return the cell
// unchanged.
CellPos CursorStep(CellPos cell, Action action) {
    switch (action) {
    case Action::Up: cell.row = std::max(1, cell.row - 1); break;
    case Action::Down: cell.row = std::min(BoardCells, cell.row + 1); break;
    case Action::Left: cell.column = std::max(1, cell.column - 1); break;
    case Action::Right: cell.column = std::min(BoardCells, cell.column + 1); break;
    default: break;
    }
    return cell;
}

void ResetBoardCursor() {
    BoardCursor = {};
    Hint = {};
}

void TakeBoardKeys() {
    for (Action action : TakeActions()) {
        // Tested after the actions are taken, so those from outside the game are dropped, not
        // saved up for it.
        if (ScreenMode != ModeGame) continue;
        switch (action) {
        case Action::Up:
        case Action::Down:
        case Action::Left:
        case Action::Right: MoveCursor(action); break;
        case Action::Choose:
            if (BoardCursor.placed) ChooseCell(BoardCursor.cell);
            break;
        case Action::Hint: Hint.wanted = true; break;
        default: break;
        }
    }
}

void AnswerHint(double now) {
    if (!Hint.wanted) return;
    if (ScreenMode != ModeGame) {
        Hint.wanted = false;
        return;
    }
    // The request stays wanted, so a later call tries again.
    if (!BoardSettled()) return;
    Hint.wanted = false;
    // Both searches leave the Board as they found it.
    std::string plan = FindDemoPlan();
    if (plan.empty()) plan = FindShortestWay(LongestHintWay);
    // A plan holds two digits for each move: "34..." gives a first cell of {3, 4}. Anything
    // shorter means no move.
    Hint.found = plan.size() >= 2;
    Hint.until = now + HintSeconds;
    // Stored for the notice too, so that a move ends it early.
    Hint.emptyCell = EmptyCell;
    if (!Hint.found) return;
    Hint.cell = {plan[0] - '0', plan[1] - '0'};
    // Placing the cursor here lets Enter play the hint even before any arrow was pressed.
    BoardCursor = {true, Hint.cell};
}

bool NoHintShown(double now) {
    return !Hint.found && HintOnShow(now);
}

CellPos HighlightedCell(CellPos pointerCell, double now) {
    // The hint outranks pointer and cursor: an arrow pressed meanwhile moves the cursor, but the
    // highlight stays until the hint ends.
    if (Hint.found && HintOnShow(now)) return Hint.cell;
    if (!KeysHaveHighlight) return pointerCell;
    return BoardCursor.placed ? BoardCursor.cell : CellPos{};
}

bool KeyCursorAt(CellPos cell) {
    return ScreenMode == ModeGame && KeysHaveHighlight && BoardCursor.placed && SameCell(BoardCursor.cell, cell);
}
