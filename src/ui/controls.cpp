// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the controls table.
#include "ui/controls.h"

#include "platform/translation.h"

// The rows are built on the first call and kept for the rest of the run, so the returned reference
// stays valid and later calls hand out the same table. They only describe the controls: a key
// changed in the event handlers, such as F11 beside Shift+Enter for full screen, needs its row
// changed by hand.
const std::vector<ControlRow>& ControlsTable() {
    // Each row gives action, keyboard, mouse and gamepad in that order; all four are plain
    // strings, so swapped columns would still compile. Bare key names such as "H" or "Ctrl+N" go
    // in unmarked.
    static const std::vector<ControlRow> rows = {
        {TrMark("Slide tokens into the empty cell"), TrMark("arrows, then Enter"), TrMark("click a token"),
         TrMark("d-pad or stick, then A")},
        {TrMark("Choose an item or a button"), TrMark("arrows or Tab, then Enter"), TrMark("click it"),
         TrMark("d-pad, then A")},
        {TrMark("Hint: the next move, lit for a moment"), "H", "", "Y"},
        {TrMark("Leave the game, stop the demonstration"), TrMark("Escape, Space"), "", TrMark("B, Start")},
        {TrMark("Back; \"No\" in a question"), TrMark("Escape"), "", "B"},
        {TrMark("Close the scores, the help, a message"), TrMark("Enter, Escape, Space"), TrMark("OK button"),
         TrMark("A, B")},
        {TrMark("Pages of the help and of the scores"), TrMark("Left, Right, Tab"), TrMark("click a tab"),
         TrMark("d-pad")},
        {TrMark("Music and sound effects on or off"), "", TrMark("the two icons"), ""},
        {TrMark("Window or full screen"), TrMark("F11, Shift+Enter"), TrMark("maximise button"), ""},
        {TrMark("Skip the title or the game-over picture"), TrMark("any key"), TrMark("click"),
         TrMark("any button")},
        {TrMark("Pause a game or the demonstration; any key, click or button goes on"), TrMark("P, Pause"), "", ""},
        {TrMark("New game"), "Ctrl+N", "", ""},
        {TrMark("Quit"), "Ctrl+Q", "", ""},
        {TrMark("Help"), "F1", "", ""},
    };
    return rows;
}
