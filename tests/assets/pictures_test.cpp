// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The built pictures: sizes and transparency the drawing code relies on, seamless nine-slices, the board's
// layout, tokens told apart by shape, and a vial whose glass holds the tokens where the physics keeps them.
#include "asset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

enum class Edges { Transparent, Opaque, Any };
constexpr int NearlyClear = 8; // a corner this faint shows no edge when the picture is drawn

struct PictureCase {
    const char* name;
    int width, height;
    int tiles;   // square tiles side by side in a sheet; 1 for a single picture
    Edges edges; // what the four corner pixels of each tile must be
};

// Corners of every cell of a sheet (or of the whole picture when it is one cell).
void ExpectCellCorners(const Picture& picture, int cellWidth, Edges edges, const char* name) {
    for (int left = 0; left < picture.width; left += cellWidth)
        for (const auto& [x, y] : {std::pair{left, 0},
                                   {left + cellWidth - 1, 0},
                                   {left, picture.height - 1},
                                   {left + cellWidth - 1, picture.height - 1}}) {
            const int alpha = AlphaAt(picture, x, y);
            if (edges == Edges::Transparent) {
                EXPECT_LE(alpha, NearlyClear) << name << " at " << x << "," << y;
            } else if (edges == Edges::Opaque) {
                EXPECT_EQ(alpha, 255) << name << " at " << x << "," << y;
            }
        }
}

double Luminance(const uint8_t* pixel) {
    return 0.2126 * pixel[0] + 0.7152 * pixel[1] + 0.0722 * pixel[2];
}

} // namespace

TEST(Pictures, SizesAndTransparencyMatchWhatTheGameDraws) {
    // Token and icon sheets in tiles of 256 pixels, what a 3840 x 2160 display shows them at (a cell at 229, the
    // help's tokens at 256, an icon at 240); loading shrinks them to what the displays need.
    const PictureCase cases[] = {
        {"jetons.png", 2560, 256, 10, Edges::Transparent},
        {"jetonslight.png", 2560, 256, 10, Edges::Transparent},
        {"shadow.png", 64, 64, 1, Edges::Transparent},
        {"plateau.png", 748, 748, 1, Edges::Transparent},
        {"star.png", 128, 128, 1, Edges::Transparent},
        {"highlight.png", 96, 96, 1, Edges::Transparent},
        {"highlightX.png", 96, 96, 1, Edges::Transparent},
        {"music.png", 512, 256, 2, Edges::Transparent},
        {"sound.png", 512, 256, 2, Edges::Transparent},
        {"indice.png", 256, 256, 1, Edges::Transparent},
        {"parchemin.png", 300, 480, 1, Edges::Transparent},
        {"fiole.png", 300, 400, 1, Edges::Transparent},
        {"fioleback.png", 300, 400, 1, Edges::Transparent},
        {"gameover.png", 600, 200, 1, Edges::Transparent},
        {"orion.png", 1600, 900, 1, Edges::Opaque},
        {"ok.png", 128, 128, 1, Edges::Transparent},
        {"goldcup.png", 256, 256, 1, Edges::Transparent},
        {"silvercup.png", 256, 256, 1, Edges::Transparent},
        {"bronzecup.png", 256, 256, 1, Edges::Transparent},
        {"gobelet.png", 256, 256, 1, Edges::Transparent},
        {"glimmerflask.png", 1600, 400, 1, Edges::Transparent},
        {"panneau.png", 192, 192, 1, Edges::Any},
        {"bouton.png", 192, 192, 1, Edges::Transparent},
        {"boutonlit.png", 192, 192, 1, Edges::Transparent},
        {"pause.png", 512, 512, 1, Edges::Transparent},
    };
    for (const PictureCase& c : cases) {
        const Picture picture = LoadPicture(c.name);
        ASSERT_EQ(picture.width, c.width) << c.name;
        ASSERT_EQ(picture.height, c.height) << c.name;
        ASSERT_EQ(picture.width, c.tiles * (c.tiles > 1 ? picture.height : picture.width)) << c.name;
        ExpectCellCorners(picture, picture.width / c.tiles, c.edges, c.name);
    }
}

TEST(Pictures, BackdropIsOpaqueThroughout) {
    for (const char* name : {"orion.png"}) {
        const Picture picture = LoadPicture(name);
        ASSERT_GT(picture.width, 0) << name;
        for (int y = 0; y < picture.height; y += 7)
            for (int x = 0; x < picture.width; x += 7)
                ASSERT_EQ(AlphaAt(picture, x, y), 255) << name << " " << x << "," << y;
    }
}

// A nine-slice is stretched piece by piece: the edges may only change across their width and the centre not
// at all, or the frame shows seams and smears at sizes other than their own. A nine-slice is a 3 x 3 grid of
// square cells: 32 pixels for the glows round the cells, 64 for the panels and the buttons.
TEST(Pictures, NineSlicesStretchWithoutSeams) {
    constexpr int Tolerance = 2;
    const struct {
        const char* name;
        int Cell;
    } nineSlices[] = {{"highlight.png", 32}, {"highlightX.png", 32}, {"panneau.png", 64},
                      {"bouton.png", 64},    {"boutonlit.png", 64}};
    for (const auto& [name, Cell] : nineSlices) {
        const Picture picture = LoadPicture(name);
        ASSERT_EQ(picture.width, 3 * Cell) << name;
        auto same = [&](int x1, int y1, int x2, int y2) {
            const uint8_t* a = PixelAt(picture, x1, y1);
            const uint8_t* b = PixelAt(picture, x2, y2);
            for (int k = 0; k < 4; ++k)
                if (std::abs(a[k] - b[k]) > Tolerance) return false;
            return true;
        };
        for (int across = 0; across < 3 * Cell; ++across)
            for (int along = Cell; along < 2 * Cell; ++along) {
                // Top, middle and bottom bands vary only with y between x 32 and 63; left, middle, right only
                // with x.
                ASSERT_TRUE(same(along, across, Cell, across))
                    << name << " row " << across << " at x " << along;
                ASSERT_TRUE(same(across, along, across, Cell))
                    << name << " column " << across << " at y " << along;
            }
    }
    // The highlights frame the cells: their centre is clear, so the lit tokens show through.
    for (const char* name : {"highlight.png", "highlightX.png"})
        EXPECT_EQ(AlphaAt(LoadPicture(name), 48, 48), 0) << name;
    // The panel hides what lies behind it, edge to edge of its rim: nothing reads through a question.
    const Picture panel = LoadPicture("panneau.png");
    for (int x = 24; x < 168; x += 8) EXPECT_EQ(AlphaAt(panel, x, 96), 255) << "panneau.png at x " << x;
}

// The board is drawn over the coming tokens and the retracted drawer: it must hide them everywhere except in
// the window of the coming row, at (108, 330), 160 x 40 units of 1/374 of the side.
TEST(Pictures, BoardLeavesOnlyTheComingRowWindowOpen) {
    const Picture board = LoadPicture("plateau.png");
    ASSERT_EQ(board.width, board.height);
    const double unit = board.width / 374.0;
    auto alphaAtUnits = [&](double ux, double uy) {
        return AlphaAt(board, static_cast<int>(ux * unit), static_cast<int>(uy * unit));
    };
    constexpr double RoundedCorner = 16;
    for (double uy = 1; uy < 373; uy += 3)
        for (double ux = 1; ux < 373; ux += 3) {
            const bool inWindow = ux > 108.5 && ux < 267.5 && uy > 330.5 && uy < 369.5;
            const bool nearCorner = (ux < RoundedCorner || ux > 374 - RoundedCorner) &&
                                    (uy < RoundedCorner || uy > 374 - RoundedCorner);
            if (inWindow) {
                ASSERT_EQ(alphaAtUnits(ux, uy), 0) << ux << "," << uy;
            } else if (!nearCorner) {
                ASSERT_EQ(alphaAtUnits(ux, uy), 255) << ux << "," << uy;
            }
        }
    // The score text (red to yellow) is drawn centred 26 units down: it needs a dark ground there.
    for (double ux = 100; ux <= 274; ux += 8)
        EXPECT_LT(Luminance(PixelAt(board, static_cast<int>(ux * unit), static_cast<int>(26 * unit))), 40)
            << ux;
}

// Colour-blind players tell the tokens apart by their outline: no two silhouettes may nearly coincide, and
// the lit versions are brighter and glow beyond the plain ones.
TEST(Pictures, TokensDifferInShapeAndLitOnesShine) {
    const Picture plain = LoadPicture("jetons.png");
    const Picture lit = LoadPicture("jetonslight.png");
    const int Tile = plain.height;
    ASSERT_EQ(plain.width, 10 * Tile);
    ASSERT_EQ(lit.width, plain.width);
    ASSERT_EQ(lit.height, Tile);
    const int glowArea = Tile * Tile / 40; // 100 pixels of a 64-pixel tile: the halo's least reach
    constexpr double MostOverlap = 0.85;
    auto solid = [&](const Picture& sheet, int type, int x, int y) {
        return AlphaAt(sheet, type * Tile + x, y) > 160;
    };
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) {
            int both = 0, either = 0;
            for (int y = 0; y < Tile; ++y)
                for (int x = 0; x < Tile; ++x) {
                    both += solid(plain, a, x, y) && solid(plain, b, x, y);
                    either += solid(plain, a, x, y) || solid(plain, b, x, y);
                }
            EXPECT_LT(static_cast<double>(both) / either, MostOverlap)
                << "tokens " << a + 1 << " and " << b + 1;
        }
    for (int type = 0; type < 10; ++type) {
        double plainLight = 0, litLight = 0;
        int plainCovered = 0, litCovered = 0, solidCount = 0;
        for (int y = 0; y < Tile; ++y)
            for (int x = 0; x < Tile; ++x) {
                plainCovered += AlphaAt(plain, type * Tile + x, y) > 8;
                litCovered += AlphaAt(lit, type * Tile + x, y) > 8;
                if (!solid(plain, type, x, y)) continue;
                ++solidCount;
                plainLight += Luminance(PixelAt(plain, type * Tile + x, y));
                litLight += Luminance(PixelAt(lit, type * Tile + x, y));
            }
        EXPECT_GT(litLight / solidCount, plainLight / solidCount + 10) << "token " << type + 1;
        EXPECT_GT(litCovered, plainCovered + glowArea) << "token " << type + 1 << " has no glow";
    }
}

TEST(Pictures, AudioIconsShowTwoDifferentStates) {
    for (const char* name : {"music.png", "sound.png"}) {
        const Picture icon = LoadPicture(name);
        const int cell = icon.height;
        ASSERT_EQ(icon.width, 2 * cell) << name;
        double difference = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                for (int k = 0; k < 4; ++k)
                    difference += std::abs(PixelAt(icon, x, y)[k] - PixelAt(icon, x + cell, y)[k]);
        EXPECT_GT(difference / (cell * cell * 4), 15) << name;
        EXPECT_GT(AlphaAt(icon, cell / 2, cell / 2), 200) << name << " on";
        EXPECT_GT(AlphaAt(icon, cell * 3 / 2, cell / 2), 200) << name << " off";
    }
}

// The physics keeps a token's top-left corner inside the union of a circle of radius 100u centred (133.5u,
// 240u) and the rectangle (116u, 11u)-(154u, 192u), u = width / 300, tokens 33u square. Along that outline
// every token square must lie on the vial's inside (fioleback.png), the glass wall (fiole.png) must close
// round it within a few units, and the glass in front of the tokens must let them show.
TEST(Pictures, VialGlassHoldsTheTokensWhereThePhysicsKeepsThem) {
    const Picture glass = LoadPicture("fiole.png");
    const Picture inside = LoadPicture("fioleback.png");
    ASSERT_EQ(glass.width, inside.width);
    ASSERT_EQ(glass.height, inside.height);
    ASSERT_EQ(glass.width * 4, glass.height * 3);
    const double u = glass.width / 300.0;
    constexpr double Token = 33, NeckLeft = 116, NeckRight = 154, NeckTop = 11, NeckBottom = 192;
    constexpr double BulbX = 133.5, BulbY = 240, BulbRadius = 100;
    constexpr double WallReach = 6; // units from a token's edge within which the wall must show
    constexpr int InsideAlpha = 128, WallAlpha = 90;
    auto alpha = [&](const Picture& p, double ux, double uy) {
        return AlphaAt(p, static_cast<int>(std::floor(ux * u)), static_cast<int>(std::floor(uy * u)));
    };
    auto insideNeck = [&](double x, double y) {
        return x > NeckLeft && x < NeckRight && y > NeckTop && y < NeckBottom;
    };
    // Checks one token resting with its corner at (cx, cy), pressed outwards along (dx, dy).
    auto checkToken = [&](double cx, double cy, double dx, double dy) {
        for (double s = 0.5; s < Token; s += 2)
            for (const auto& [px, py] : {std::pair{cx + s, cy + 0.5},
                                         {cx + s, cy + Token - 0.5},
                                         {cx + 0.5, cy + s},
                                         {cx + Token - 0.5, cy + s}})
                ASSERT_GE(alpha(inside, px, py), InsideAlpha)
                    << "token at " << cx << "," << cy << " pokes out at " << px << "," << py;
        // The wall begins a short way from the square's edge: on the side it is pressed to, or, where the
        // neck meets the bulb, just beside it.
        bool touches = false;
        for (double t = 0; t <= Token && !touches; t += 1)
            for (const auto& [qx, qy] :
                 {std::pair{cx + t, cy}, {cx + t, cy + Token}, {cx, cy + t}, {cx + Token, cy + t}})
                for (int k = 0; k < 16 && !touches; ++k) {
                    const double ex = std::cos(k * 3.141592653589793 / 8),
                                 ey = std::sin(k * 3.141592653589793 / 8);
                    if (ex * dx + ey * dy < 0) continue; // only outwards
                    for (double step = 0; step <= WallReach && !touches; step += 0.5)
                        touches = alpha(glass, qx + ex * step, qy + ey * step) >= WallAlpha;
                }
        ASSERT_TRUE(touches) << "no glass wall near the token at " << cx << "," << cy;
    };
    for (int degrees = 0; degrees < 360; degrees += 3) {
        const double angle = degrees * 3.141592653589793 / 180;
        const double cx = BulbX + BulbRadius * std::cos(angle), cy = BulbY + BulbRadius * std::sin(angle);
        if (insideNeck(cx, cy)) continue; // not on the outline's boundary
        checkToken(cx, cy, std::cos(angle), std::sin(angle));
    }
    auto insideBulb = [&](double x, double y) { return std::hypot(x - BulbX, y - BulbY) < BulbRadius; };
    for (double cy = NeckTop; cy <= NeckBottom; cy += 3) {
        if (!insideBulb(NeckLeft, cy)) checkToken(NeckLeft, cy, -1, 0);
        if (!insideBulb(NeckRight, cy)) checkToken(NeckRight, cy, 1, 0);
    }
    // In front of the tokens the glass is clear enough to see them.
    for (const auto& [ux, uy] : {std::pair{150.0, 256.0}, {110.0, 300.0}, {190.0, 220.0}, {150.0, 100.0}})
        EXPECT_LT(alpha(glass, ux, uy), 80) << ux << "," << uy;
}
