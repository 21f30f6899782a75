// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/shatter.h"

#include "screen/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A random source that counts its calls and walks through a fixed cycle of values.
int RandomCalls = 0;
double CountingRandom() {
    static const double cycle[] = {0.1, 0.9, 0.5, 0.3, 0.7, 0.0, 0.99};
    return cycle[RandomCalls++ % 7];
}

double Area(const ShatterPiece& p) {
    return std::abs((p.x2 - p.x1) * (p.y3 - p.y1) - (p.x3 - p.x1) * (p.y2 - p.y1)) / 2;
}

} // namespace

TEST(CutShatter, RandomPointTakes62RealsAndTilesThePicture) {
    RandomCalls = 0;
    const std::vector<ShatterPiece> pieces = CutShatter(300, 400, -1, -1, CountingRandom);
    EXPECT_EQ(RandomCalls, 62);
    ASSERT_EQ(pieces.size(), 64u);
    double total = 0;
    for (const ShatterPiece& p : pieces) {
        total += Area(p);
        EXPECT_GT(Area(p), 0);
        for (double x : {p.x1, p.x2, p.x3}) EXPECT_TRUE(x >= 0 && x <= 300) << x;
        for (double y : {p.y1, p.y2, p.y3}) EXPECT_TRUE(y >= 0 && y <= 400) << y;
        EXPECT_NEAR(p.cx, (p.x1 + p.x2 + p.x3) / 3, 1e-9);
        EXPECT_NEAR(p.cy, (p.y1 + p.y2 + p.y3) / 3, 1e-9);
        EXPECT_NEAR(p.ox, p.cx - 150, 1e-9);
        EXPECT_NEAR(p.oy, p.cy - 200, 1e-9);
    }
    EXPECT_NEAR(total, 300.0 * 400.0, 1e-6);
}

TEST(CutShatter, GivenPointTakes60RealsAndStartsTheCracksThere) {
    // With every real at 0.5 each cut halves the edges: the first piece is the middle triangle of the
    // middle triangle of the top triangle (0, 0), (300, 0), (100, 50).
    RandomCalls = 0;
    const std::vector<ShatterPiece> pieces = CutShatter(300, 400, 100, 50, [] {
        ++RandomCalls;
        return 0.5;
    });
    EXPECT_EQ(RandomCalls, 60);
    ASSERT_EQ(pieces.size(), 64u);
    // First pass: A = (150, 0), B = (200, 25), C = (50, 25); second pass on (A, B, C): midpoints.
    const ShatterPiece& first = pieces[0];
    EXPECT_DOUBLE_EQ(first.x1, 175);
    EXPECT_DOUBLE_EQ(first.y1, 12.5);
    EXPECT_DOUBLE_EQ(first.x2, 125);
    EXPECT_DOUBLE_EQ(first.y2, 25);
    EXPECT_DOUBLE_EQ(first.x3, 100);
    EXPECT_DOUBLE_EQ(first.y3, 12.5);
    // Piece 5 was appended by the first pass as the corner (0, 0), (150, 0), (50, 25) and then replaced by
    // its middle; piece 17, the first of the second pass, is the corner (V1, A, C) of the first piece.
    EXPECT_DOUBLE_EQ(pieces[4].x1, 75);
    EXPECT_DOUBLE_EQ(pieces[4].y1, 0);
    EXPECT_DOUBLE_EQ(pieces[16].x1, 150);
    EXPECT_DOUBLE_EQ(pieces[16].y2, 12.5);
    EXPECT_DOUBLE_EQ(pieces[16].x3, 100);
}

TEST(ShatterAngle, TurnsByTheIndexModuloTen) {
    const struct {
        int i;
        double t, degrees;
    } cases[] = {
        {10, 1, -50}, {20, 1, -50}, {5, 1, 0},     {15, 0.5, 0},
        {9, 1, 40},   {1, 1, -40},  {64, 0.5, -5}, {10, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ShatterAngle(c.i, c.t), c.degrees) << "piece " << c.i << " t " << c.t;
}

TEST(ShatterPlace, StartsAtThePictureAndEndsBelowTheWindow) {
    ShatterPiece piece{};
    piece.y1 = 120;
    piece.ox = -30;
    piece.oy = 40;
    double qx = 0, qy = 0;
    ShatterPlace(piece, 1000, 350, 0, 400, 720, qx, qy);
    EXPECT_DOUBLE_EQ(qx, 1000);
    EXPECT_DOUBLE_EQ(qy, 350);
    ShatterPlace(piece, 1000, 350, 1, 400, 720, qx, qy);
    EXPECT_DOUBLE_EQ(qx, 970);
    EXPECT_DOUBLE_EQ(qy + piece.y1, 720 + 400 - 120); // the first corner at WH + Hb - y1
    // A taller window moves the target with it.
    ShatterPlace(piece, 1000, 350, 1, 400, 900, qx, qy);
    EXPECT_DOUBLE_EQ(qy + piece.y1, 900 + 400 - 120);
}

TEST(ShatterPlace, ShardsStartOnTheVialAsDrawnAtAnyWindowSize) {
    // A 300 x 400 glass picture cut from its middle. Inputs: the window. Expected: at t = 0 every corner of
    // every shard lies where that point of the picture was drawn, stretched to the vial's rectangle; at t = 1
    // each first corner rests at the window's height plus the drawn height less its own height.
    RandomCalls = 0;
    const std::vector<ShatterPiece> pieces = CutShatter(300, 400, -1, -1, CountingRandom);
    for (const auto& [width, height] : {std::pair{1280, 720}, {1920, 1080}, {800, 600}, {1100, 620}}) {
        const GameLayout l = LayoutFor(width, height, 0, 0);
        const double sx = l.VialWidth / 300, sy = l.VialHeight / 400;
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const ShatterPiece& cut : pieces) {
            const ShatterPiece piece = ScaledPiece(cut, sx, sy);
            double qx = 0, qy = 0;
            ShatterPlace(piece, l.VialLeft, l.VialTop, 0, l.VialHeight, height, qx, qy);
            const double xs[3] = {cut.x1, cut.x2, cut.x3}, ys[3] = {cut.y1, cut.y2, cut.y3};
            const double drawnXs[3] = {piece.x1, piece.x2, piece.x3},
                         drawnYs[3] = {piece.y1, piece.y2, piece.y3};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(qx + drawnXs[k], l.VialLeft + xs[k] * sx, 1e-9) << width;
                EXPECT_NEAR(qy + drawnYs[k], l.VialTop + ys[k] * sy, 1e-9) << width;
                left = std::min(left, qx + drawnXs[k]), right = std::max(right, qx + drawnXs[k]);
                top = std::min(top, qy + drawnYs[k]), bottom = std::max(bottom, qy + drawnYs[k]);
            }
            EXPECT_NEAR(piece.cx, (piece.x1 + piece.x2 + piece.x3) / 3, 1e-9);
            EXPECT_NEAR(piece.oy, piece.cy - l.VialHeight / 2, 1e-9);
            ShatterPlace(piece, l.VialLeft, l.VialTop, 1, l.VialHeight, height, qx, qy);
            EXPECT_NEAR(qy + piece.y1, height + l.VialHeight - piece.y1, 1e-9) << width;
        }
        // Together the shards cover the vial's rectangle, no more.
        EXPECT_NEAR(left, l.VialLeft, 1e-9) << width;
        EXPECT_NEAR(right, l.VialLeft + l.VialWidth, 1e-9) << width;
        EXPECT_NEAR(top, l.VialTop, 1e-9) << width;
        EXPECT_NEAR(bottom, l.VialTop + l.VialHeight, 1e-9) << width;
    }
}
