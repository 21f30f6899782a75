// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen of the game visited headless at the window size the harness has now: each runs until it has
// settled, its frame's texts and buttons are taken (and the frame saved when asked), and it is then left as
// a player would leave it. Used by the screen-size tests and the screens' contact sheet; needs StartUp().
#pragma once

#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/text.h"
#include "platform/text_probe.h"
#include "ui/targets.h"

#include <string>
#include <vector>

struct ScreenShot {
    bool taken = false;             // the screen ran until it had settled
    std::vector<D2TextBox> texts;   // as the text layer drew them
    std::vector<TargetBox> buttons; // pictures with no text under them (the OK buttons)
    std::vector<D2PictureBox> pictures; // as the drawing layer put them
};

struct ScreenVisit {
    const char* name;
    ScreenShot (*visit)(const std::string& savePng); // savePng "": the frame is not saved
};

// The menu, the help on its pages, the score table with twenty long names and turned to its statistics, the
// name entry with a long name and the longest place message, a game, its "Leave the game ?" box and the
// demonstration with its banner shown.
const std::vector<ScreenVisit>& AllScreenVisits();

// Resizes the window (as a player dragging its edge) and lets the game take the new size.
void ResizeWindowTo(int width, int height);
