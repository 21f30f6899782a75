// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the player can choose on the running screen: where its last frame drew each target, which target lies
// under a point, and what choosing one does. A click chooses what lies where the button went down; a keyboard
// or gamepad cursor can walk the same targets and choose them the same way. Never draws.
#pragma once

#include "rules/records.h"

#include <vector>

// A target's rectangle in client pixels. A point is over it only strictly inside: its edges are not.
struct TargetBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};
bool StrictlyInside(const TargetBox& box, double x, double y);
// The first box that holds the point, 1..n; 0 when none does.
int BoxAt(const std::vector<TargetBox>& boxes, double x, double y);

// The main menu's items as its last frame drew them, item k at index k - 1; empty while no menu is open.
inline std::vector<TargetBox> MenuItemBoxes;
int MenuItemAt(double x, double y); // 1..n, 0 for none
void ChooseMenuItem(int k);         // the menu ends with item k; the first choice stands

// The confirmation box's buttons as its last frame drew them; empty while no box is open.
inline std::vector<TargetBox> ConfirmButtonBoxes;
int ConfirmButtonAt(double x, double y); // 1..n, 0 for none
void ChooseConfirmButton(int i);         // the box answers i; the first choice stands

// The help's page tabs (page k at index k - 1) and its OK button as last drawn; empty while the help is closed.
inline std::vector<TargetBox> HelpTabBoxes;
inline TargetBox HelpOkBox{};

// The OK buttons of the name entry and of the score table as last drawn; all zero, so never under a point,
// while their screen is closed or leaves the button no room.
inline TargetBox NameOkBox{};
inline TargetBox ScoreOkBox{};
// The score table's page tabs (page k at index k - 1) as last drawn; empty while the table is closed.
inline std::vector<TargetBox> ScorePageTabBoxes;

// A board cell chosen in the game (CellAt gives the cell under a point). It moves at once when the board is
// still; chosen while tokens slide, it waits for them to rest, and then moves if the rules allow it at that
// moment. Cells wait in the order chosen.
void ChooseCell(CellPos cell);
// Moves the waiting cells whose turn has come; the game calls it between frames.
void TakeChosenCells();
void DropChosenCells();
