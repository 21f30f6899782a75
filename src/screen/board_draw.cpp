// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/board_draw.h"

#include "audio/sfx.h"
#include "platform/draw.h"
#include "platform/runtime.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/records.h"
#include "screen/board_cursor.h"
#include "ui/assets.h"
#include "ui/game_clock.h"
#include "ui/text_panels.h"
#include "ui/tiles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DrawerOutStep = 0.05;     // per frame while hovered: out in 20 frames
constexpr double DrawerAwayStep = 0.001;   // per frame otherwise: away in 1000 frames
constexpr double DrawerSlideDivisor = 1.1; // fully away, the drawer still shows a strip beside the board
constexpr double DrawerMinOpacity = 0.2;
constexpr int DrawerRaisedPitch = 280000; // clamped by the engine to its highest frequency
constexpr double SlidesPerSecond = 4;     // a slide and a coming token's move last 0.25 s
constexpr double ShimmerPeriod = 3;       // seconds
constexpr double FramePulsePeriod = 2;    // seconds
constexpr double FrameMargin = 16;        // pixels around the cells at the pulse's start

double Frac(double v) {
    return v - std::trunc(v);
}

double CellX(int column) {
    return Layout.CellsLeft + (column - 1) * Layout.CellSize;
}
double CellY(int row) {
    return Layout.CellsTop + (row - 1) * Layout.CellSize;
}

} // namespace

void DrawTokenTile(int token, double x, double y, double size, int sheet, double opacity) {
    if (token < 1) return; // no token: the sheets have no picture for it
    PutTile(sheet, token - 1, x, y, size, size, opacity);
}

void DrawParchmentDrawer() {
    const double mx = RtMouseX(), my = RtMouseY();
    const bool inside = mx > Layout.DrawerLeft && mx < Layout.DrawerLeft + Layout.DrawerWidth &&
                        my > Layout.DrawerTop && my < Layout.DrawerTop + Layout.DrawerHeight;
    if (inside) {
        if (!ParchmentDrawer.hovered) {
            ParchmentDrawer.hovered = true;
            SfxSetFrequency(Sounds.drawer, DrawerRaisedPitch);
            SfxPlay(Sounds.drawer);
        }
        ParchmentDrawer.retraction = std::max(0.0, ParchmentDrawer.retraction - DrawerOutStep);
    } else {
        if (ParchmentDrawer.hovered) {
            SfxResetFrequency(Sounds.drawer);
            SfxPlay(Sounds.drawer);
            ParchmentDrawer.hovered = false;
        }
        ParchmentDrawer.retraction = std::min(1.0, ParchmentDrawer.retraction + DrawerAwayStep);
    }
    const double r = ParchmentDrawer.retraction;
    D2Put(DrawerX(Layout, r), Layout.DrawerTop, Bitmaps.parchment, Layout.DrawerWidth, Layout.DrawerHeight,
          (1 - r) * (1 - DrawerMinOpacity) + DrawerMinOpacity);
}

double DrawerX(const GameLayout& layout, double retraction) {
    const double travel = layout.DrawerWidth / DrawerSlideDivisor;
    const bool belowTheBoard = layout.DrawerTop > layout.BoardTop + layout.BoardSize;
    if (belowTheBoard) return layout.DrawerLeft - retraction * (layout.DrawerLeft + travel);
    return layout.DrawerLeft + retraction * travel;
}

void ShiftComingTokens(double now) {
    if (ComingTokens[1].token != 0) return;
    for (int i = 1; i <= 3; ++i) {
        if (ComingTokens[i + 1].token == 0) ComingTokens[i + 1].token = RandomToken();
        ComingTokens[i].token = ComingTokens[i + 1].token;
        ComingTokens[i].time = now;
    }
    ComingTokens[4].token = RandomToken();
    ComingTokens[4].time = now;
}

double ComingTokenX(const GameLayout& layout, int slot, double now) {
    const double p = std::min(1.0, (now - ComingTokens[slot].time) * SlidesPerSecond);
    return layout.ComingLeft + (slot - 1) * layout.CellSize + (1 - p) * layout.CellSize;
}

void DrawComingTokens() {
    const double now = GameClock();
    ShiftComingTokens(now);
    for (int i = 1; i <= 4; ++i)
        DrawTokenTile(ComingTokens[i].token, ComingTokenX(Layout, i, now), Layout.ComingTop, Layout.CellSize,
                      Bitmaps.tokens);
}

void DrawBoardPicture() {
    D2Put(Layout.BoardLeft, Layout.BoardTop, Bitmaps.board, Layout.BoardSize, Layout.BoardSize);
}

void DrawBoardTokens() {
    const double now = GameClock();
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 7; ++column) {
            const int token = Board[column][row];
            if (token <= 0) continue;
            double x = CellX(column), y = CellY(row);
            const int d = SlideDirection[column][row];
            if (d > 0) {
                const double p = (now - SlideStart[column][row]) * SlidesPerSecond;
                double ox = 0, oy = 0;
                SlideOffset(d, p, Layout.CellSize, ox, oy);
                x += ox;
                y += oy;
                if (p > 1) {
                    SlidingCount -= 1;
                    SlideDirection[column][row] = 0;
                }
            }
            DrawTokenTile(token, x, y, Layout.CellSize, Bitmaps.tokens);
        }
    }
}

void SlideOffset(int d, double p, double cellSize, double& ox, double& oy) {
    // The token still travels from the neighbour it left: Dx/Dy point the way it moves.
    const double o = std::max(0.0, 1 - p) * cellSize;
    ox = -Dx[d] * o;
    oy = -Dy[d] * o;
}

HoverSpan HoverSpanFor(int d, int column, int row, int emptyColumn, int emptyRow) {
    HoverSpan span{};
    span.direction = d;
    span.firstColumn = span.lastColumn = column;
    span.firstRow = span.lastRow = row;
    // The shifted cells run from the clicked cell up to, not including, the empty cell.
    if (d == 1) span.firstColumn = emptyColumn + 1;
    if (d == 2) span.lastColumn = emptyColumn - 1;
    if (d == 3) span.firstRow = emptyRow + 1;
    if (d == 4) span.lastRow = emptyRow - 1;
    span.left = Layout.CellsLeft + (span.firstColumn - 1) * Layout.CellSize;
    span.right = Layout.CellsLeft + span.lastColumn * Layout.CellSize;
    span.top = Layout.CellsTop + (span.firstRow - 1) * Layout.CellSize;
    span.bottom = Layout.CellsTop + span.lastRow * Layout.CellSize;
    return span;
}

namespace {
// Two frames take turns half a period apart, each growing outwards while it fades in and out.
void DrawPulsingFrames(double left, double top, double right, double bottom, double now) {
    const D2BitmapId frames[2] = {Bitmaps.highlight, Bitmaps.highlightX};
    for (int n = 0; n < 2; ++n) {
        const double f = Frac(now / FramePulsePeriod + 0.5 * n);
        const double m = FrameMargin + FrameMargin * f;
        const double opacity = 1 - 2 * std::abs(f - 0.5);
        DrawNineSlice(left - m, top - m, right + m, bottom + m, m, opacity, frames[n]);
    }
}
} // namespace

void DrawHoverHighlight() {
    const int hc = HoverCell.column, hr = HoverCell.row;
    // Only a move that a click would make now lights up: none while removed cells wait for their refill.
    const int d = PlayerMoveDirection(hc, hr);
    if (d <= 0) {
        // The keyboard cursor stays in sight where no move lies: its cell alone is framed, no token lit.
        if (KeyCursorAt(HoverCell))
            DrawPulsingFrames(CellX(hc), CellY(hr), CellX(hc) + Layout.CellSize, CellY(hr) + Layout.CellSize,
                              GameClock());
        return;
    }
    if (d != LastHover.direction || hc != LastHover.column || hr != LastHover.row) {
        LastHover = {d, hc, hr};
        SfxPlay(Sounds.ping);
    }

    const double now = GameClock();
    const HoverSpan span = HoverSpanFor(d, hc, hr, EmptyCell.column, EmptyCell.row);
    for (int row = span.firstRow; row <= span.lastRow; ++row) {
        for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
            const int k = (d <= 2) ? column : row;
            const double opacity = std::abs(Frac(now / ShimmerPeriod + k / 7.0) - 0.5) + 0.5;
            DrawTokenTile(Board[column][row], CellX(column), CellY(row), Layout.CellSize, Bitmaps.tokensLit,
                          opacity);
        }
    }
    DrawPulsingFrames(span.left, span.top, span.right, span.bottom, now);
}
