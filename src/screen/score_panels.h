// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The overlays of the game screen: the running score in the board's top band, the rising points labels of
// scored blocks, the game-over picture, the demonstration's banner and the hint's notice that no block is in
// reach. Reads the Layout of this frame.
#pragma once

#include "platform/draw.h"
#include "rules/records.h"

#include <array>
#include <cstdint>
#include <string>

// Red at the top to yellow at the bottom; both colours have alpha byte 0 and so are opaque. Kept for the run.
inline std::array<D2GradientStop, 2> ScoreGradient = {{{0.0, 0xFF0000}, {1.0, 0xFFFF00}}};

constexpr double ScorePopupSeconds = 2; // a points label rises and fades out in this long

// Where and how a points label of size w x h shows at a given time; alive is false once it has expired.
struct PopupLook {
    bool alive = false;
    double x = 0, y = 0; // top-left corner of the bright label
    int shadowAlpha = 0, labelAlpha = 0;
};
PopupLook ScorePopupLook(const ScorePopup& popup, double now, double w, double h);

// The running score's line, "SCORE 1025", its font size (30 board units) and the top of a line h high whose
// middle lies in the board's top band, 26 board units below the board's top. The line is centred on the
// window's width, not on the board.
std::string ScorePanelText(std::int32_t score);
double ScorePanelFontSize(const GameLayout& layout);
double ScorePanelTop(const GameLayout& layout, double textHeight);
void DrawScorePanel();
// Draws the live labels and drops the expired ones.
void DrawScorePopups();
// The game-over picture swinging into rest in the window's middle during the two seconds after the break.
void DrawGameOverPicture();
// Where the demonstration's caption stands, clear of the board, the coming row and the vial: in the column left
// of the board, at the window's bottom; with the vial under the board, right of it, above the icons. The
// caption is centred between left and right, its bottom at bottom.
struct CaptionRoom {
    double left = 0, right = 0, bottom = 0;
};
CaptionRoom DemoBannerRoom(const GameLayout& layout, double width, double height);
// The text's lines broken at spaces so that each fits the width in the current font (a word wider than the
// width stays whole); "\r" is dropped.
std::string WrappedToWidth(const std::string& text, double width);
// "DEMONSTRATION" and how to leave it, blinking in its room.
void DrawDemoBanner();
// Over the board's middle while a hint asked for found no block in reach.
void DrawHintNotice();
