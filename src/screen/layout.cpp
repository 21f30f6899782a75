// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/layout.h"

#include "platform/runtime.h"
#include "rules/board.h"
#include "rules/records.h"
#include "screen/board_cursor.h"
#include "ui/assets.h"
#include "ui/audio_toggles.h"
#include "ui/events.h"
#include "ui/game_clock.h"
#include "ui/targets.h"

#include <algorithm>

namespace {

// The board picture is a square of 374 units whose 7 x 7 cells of 40 units start 47 units from its corner.
constexpr double BoardUnits = 374;
constexpr double CellUnits = 40;
constexpr double CellsOffsetUnits = 47;
constexpr double ComingLeftUnits = 108;
constexpr double ComingTopUnits = 330;
constexpr double ComingWidthUnits = 160, ComingHeightUnits = 40; // the transparent window onto the coming row
constexpr double BoardCornerUnits = 16; // the rounded corners' radius: opaque everywhere inside this inset
constexpr double WindowMargin = 20; // around the board, in pixels
constexpr double SideGap = 10;      // between the board and the vial, and left of the drawer
constexpr double MinScale = 0.5;
constexpr double MinSideWidth = 3;            // the vial and the drawer never get narrower
// The board leaves the vial and the drawer at least this share of its own width each, so that a tall or
// square window shrinks the board rather than the gauge.
constexpr double SideShare = 0.25;
// A tall window stacks the drawer and the vial under the board when that lets the board grow by a tenth or
// more; the row under the board is then at least this share of the board's side high, and at most the next.
constexpr double StackedGain = 1.1;
constexpr double RowShare = 0.4;
constexpr double RowMostShare = 0.6;
constexpr double VialAspect = 4.0 / 3;        // the vial's height per unit of its width
constexpr double VialTokenUnits = 33.0 / 300; // a vial token's side per unit of the vial's width

// The board's side (never below the smallest scale) and the fields derived from it.
void SizeBoard(GameLayout& l, double side) {
    l.Scale = std::max(MinScale, side / BoardUnits);
    l.CellSize = CellUnits * l.Scale;
    l.BoardSize = BoardUnits * l.Scale;
}

// The board's top-left corner and the places derived from it.
void PlaceBoard(GameLayout& l, double left, double top) {
    l.BoardLeft = left;
    l.BoardTop = top;
    l.CellsLeft = l.BoardLeft + CellsOffsetUnits * l.Scale;
    l.CellsTop = l.BoardTop + CellsOffsetUnits * l.Scale;
    l.ComingLeft = l.BoardLeft + ComingLeftUnits * l.Scale;
    l.ComingTop = l.BoardTop + ComingTopUnits * l.Scale;
}

// The vial of this width, its left edge and its bottom; tokens enter a cell above its top.
void PlaceVial(GameLayout& l, double left, double bottom, double width) {
    l.VialWidth = width;
    l.VialLeft = left;
    l.VialHeight = l.VialWidth * VialAspect;
    l.VialTop = bottom - l.VialHeight;
    l.VialTokenSize = l.VialWidth * VialTokenUnits;
    l.VialEntryX = l.VialLeft + l.VialWidth / 2 - l.CellSize / 2;
    l.VialEntryY = l.VialTop - l.CellSize;
}

// The drawer as wide as it may be, but never taller than tallest, centred on (centreX, centreY). A drawer
// picture that failed to load has no size: it then gets no height rather than a division by 0.
void PlaceDrawer(GameLayout& l, double widest, double tallest, double centreX, double centreY,
                 double parchmentWidth, double parchmentHeight) {
    l.DrawerWidth = std::max(MinSideWidth, widest);
    if (parchmentHeight > 0)
        l.DrawerWidth = std::max(MinSideWidth, std::min(l.DrawerWidth, tallest * parchmentWidth / parchmentHeight));
    l.DrawerHeight = (parchmentWidth > 0) ? parchmentHeight * l.DrawerWidth / parchmentWidth : 0;
    l.DrawerLeft = centreX - l.DrawerWidth / 2;
    l.DrawerTop = centreY - l.DrawerHeight / 2;
}

// The vial's width right of the board, its bottom at vialBottom. In a wide window the vial stops growing where
// its mouth, a cell above it, would rise over the board.
double VialWidthFor(const GameLayout& l, double vialBottom, double w) {
    const double tallestVial = vialBottom - l.BoardTop - l.CellSize;
    return std::max(MinSideWidth,
                    std::min(w - (l.BoardLeft + l.BoardSize) - WindowMargin, tallestVial / VialAspect));
}

// Landscape: the drawer left of the board, the vial right of it. The board stands in the window's middle,
// lifted (or shrunk) where it would reach into the icons' row; the vial's bottom is level with the board's,
// unless the icons would then lie over it: the vial then stands above them.
GameLayout SideBySide(double w, double h, double side, double parchmentWidth, double parchmentHeight) {
    GameLayout l{};
    const TargetBox icons = AudioIconsArea(w, h);
    const double iconsTop = icons.top - SideGap / 2;
    SizeBoard(l, side);
    double top = h / 2 - l.BoardSize / 2;
    if (w / 2 + l.BoardSize / 2 > icons.left - SideGap / 2 && top + l.BoardSize > iconsTop) {
        SizeBoard(l, std::min(side, iconsTop - WindowMargin / 2));
        top = std::min(h / 2 - l.BoardSize / 2, std::max(WindowMargin / 2, iconsTop - l.BoardSize));
    }
    PlaceBoard(l, w / 2 - l.BoardSize / 2, top);
    const double boardRight = l.BoardLeft + l.BoardSize;
    double vialBottom = l.BoardTop + l.BoardSize;
    const double vialRight = boardRight + SideGap + VialWidthFor(l, vialBottom, w);
    if (vialRight > icons.left - SideGap / 2 && vialBottom > iconsTop) vialBottom = iconsTop;
    PlaceVial(l, boardRight + SideGap, vialBottom, VialWidthFor(l, vialBottom, w));
    // The drawer stops growing where it would grow taller than the window's height less the margin.
    PlaceDrawer(l, l.BoardLeft - SideGap, h - WindowMargin, l.BoardLeft / 2, h / 2, parchmentWidth,
                parchmentHeight);
    return l;
}

// Portrait: the board across the window's width, the drawer and the vial side by side below it, the whole
// in the window's middle. The vial grows to the row's height, its mouth included; it stands in the window's
// middle, or left of the icons where it would reach over them, and the drawer takes the room left of it.
GameLayout Stacked(double w, double h, double side, double parchmentWidth, double parchmentHeight) {
    GameLayout l{};
    SizeBoard(l, side);
    const double rowHeight = std::min(h - WindowMargin - l.BoardSize - SideGap, RowMostShare * l.BoardSize);
    PlaceBoard(l, w / 2 - l.BoardSize / 2, (h - (l.BoardSize + SideGap + rowHeight)) / 2);
    const double rowTop = l.BoardTop + l.BoardSize + SideGap, rowBottom = rowTop + rowHeight;
    const double vialWidth =
        std::max(MinSideWidth, std::min((rowHeight - l.CellSize) / VialAspect, (w - WindowMargin) / 2 - SideGap));
    const TargetBox icons = AudioIconsArea(w, h);
    double vialLeft = w / 2 + SideGap / 2;
    if (rowBottom > icons.top - SideGap / 2)
        vialLeft = std::min(vialLeft, icons.left - SideGap / 2 - vialWidth);
    PlaceVial(l, vialLeft, rowBottom, vialWidth);
    const double drawerRight = vialLeft - SideGap;
    PlaceDrawer(l, drawerRight - WindowMargin / 2, rowHeight, (WindowMargin / 2 + drawerRight) / 2,
                (rowTop + rowBottom) / 2, parchmentWidth, parchmentHeight);
    return l;
}
} // namespace

GameLayout LayoutFor(int width, int height, double parchmentWidth, double parchmentHeight) {
    const double w = width, h = height;
    const double besideSide = std::min(h - WindowMargin, (w - 2 * WindowMargin) / (1 + 2 * SideShare));
    const double stackedSide = std::min(w - 2 * WindowMargin, (h - WindowMargin - SideGap) / (1 + RowShare));
    if (stackedSide > besideSide * StackedGain) return Stacked(w, h, stackedSide, parchmentWidth, parchmentHeight);
    return SideBySide(w, h, besideSide, parchmentWidth, parchmentHeight);
}

BackdropCover BoardCover(const GameLayout& layout) {
    if (!Bitmaps.board) return {}; // a missing board picture hides nothing
    const double inset = BoardCornerUnits * layout.Scale;
    BackdropCover cover;
    cover.left = layout.BoardLeft + inset;
    cover.top = layout.BoardTop + inset;
    cover.right = layout.BoardLeft + layout.BoardSize - inset;
    cover.bottom = layout.BoardTop + layout.BoardSize - inset;
    // The window's edge, blown up or shrunk with filtering, is partly transparent for a unit around it.
    const double unit = layout.Scale;
    cover.openingLeft = layout.ComingLeft - unit;
    cover.openingTop = layout.ComingTop - unit;
    cover.openingRight = layout.ComingLeft + (ComingWidthUnits + 1) * unit;
    cover.openingBottom = layout.ComingTop + (ComingHeightUnits + 1) * unit;
    return cover;
}

void ComputeLayout() {
    Layout = LayoutFor(RtClientWidth(), RtClientHeight(), ParchmentWidth, ParchmentHeight);
    const CellPos pointerCell = CellAt(Layout, RtMouseX(), RtMouseY());
    // The keyboard cursor and the hint exist only in a game played; elsewhere the highlight follows the mouse.
    HoverCell = (ScreenMode == ModeGame) ? HighlightedCell(pointerCell, GameClock()) : pointerCell;
}
