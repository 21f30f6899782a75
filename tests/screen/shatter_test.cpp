#include "screen/shatter.h"

#include <gtest/gtest.h>

#include <cmath>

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
    ShatterHeight = 400;
    ShatterPiece piece{};
    piece.y1 = 120;
    piece.ox = -30;
    piece.oy = 40;
    double qx = 0, qy = 0;
    ShatterPlace(piece, 1000, 350, 0, 720, qx, qy);
    EXPECT_DOUBLE_EQ(qx, 1000);
    EXPECT_DOUBLE_EQ(qy, 350);
    ShatterPlace(piece, 1000, 350, 1, 720, qx, qy);
    EXPECT_DOUBLE_EQ(qx, 970);
    EXPECT_DOUBLE_EQ(qy + piece.y1, 720 + 400 - 120); // the first corner at WH + Hb - y1
    // A taller window moves the target with it.
    ShatterPlace(piece, 1000, 350, 1, 900, qx, qy);
    EXPECT_DOUBLE_EQ(qy + piece.y1, 900 + 400 - 120);
}
