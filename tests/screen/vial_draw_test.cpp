#include "screen/vial_draw.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CircleDistance, InsideOutsideBorderAndCentre) {
    // Inputs: a point and the circle centred at (100, 200) with radius 50. Expected: distance, nearest point.
    const struct {
        const char* name;
        double px, py, d, qx, qy;
    } cases[] = {
        {"inside", 100, 230, -20, 100, 250},
        {"outside", 180, 200, 30, 150, 200},
        {"on the border", 130, 240, 0, 130, 240},
        {"centre", 100, 200, -50, 100, 250},
        {"outside diagonally", 160, 280, 50, 130, 240},
    };
    for (const auto& c : cases) {
        double qx = -1, qy = -1;
        EXPECT_NEAR(CircleDistance(c.px, c.py, 100, 200, 50, qx, qy), c.d, 1e-9) << c.name;
        EXPECT_NEAR(qx, c.qx, 1e-9) << c.name;
        EXPECT_NEAR(qy, c.qy, 1e-9) << c.name;
    }
}

TEST(RectDistance, InsideOutsideBorderAndCentre) {
    // Inputs: a point and the rectangle (10, 20)-(50, 100). Expected: distance, nearest point.
    const struct {
        const char* name;
        double px, py, d, qx, qy;
    } cases[] = {
        {"inside, nearest the left side", 14, 60, -4, 10, 60},
        {"inside, nearest the right side", 47, 60, -3, 50, 60},
        {"inside, nearest the bottom", 30, 95, -5, 30, 100},
        {"inside, nearest the top", 30, 22, -2, 30, 20},
        {"inside, as near a side as the top", 12, 22, -2, 12, 20},
        {"centre: the left side before the top", 30, 60, -20, 10, 60},
        {"on the border", 10, 60, 0, 10, 60},
        {"on a corner", 50, 100, 0, 50, 100},
        {"outside, beside", 60, 50, 10, 50, 50},
        {"outside, past a corner", 53, 104, 5, 50, 100},
    };
    for (const auto& c : cases) {
        double qx = -1, qy = -1;
        EXPECT_NEAR(RectDistance(c.px, c.py, 10, 20, 50, 100, qx, qy), c.d, 1e-9) << c.name;
        EXPECT_NEAR(qx, c.qx, 1e-9) << c.name;
        EXPECT_NEAR(qy, c.qy, 1e-9) << c.name;
        // The corners may come in any order.
        double rx = -1, ry = -1;
        EXPECT_NEAR(RectDistance(c.px, c.py, 50, 100, 10, 20, rx, ry), c.d, 1e-9) << c.name << ", swapped";
        EXPECT_NEAR(rx, c.qx, 1e-9) << c.name << ", swapped";
        EXPECT_NEAR(ry, c.qy, 1e-9) << c.name << ", swapped";
    }
}

TEST(VialConstrain, HoldsACornerInsideTheOutline) {
    // A vial at (1000, 350), 300 wide: one unit per pixel. Bulb: centre (1133.5, 590), radius 100; neck:
    // (1116, 361)-(1154, 542). Inputs: a corner. Expected: where it is put.
    const struct {
        const char* name;
        double x, y, ex, ey;
    } cases[] = {
        {"above the mouth: pulled half way to the middle line, one pixel down", 1000, 300, 1075, 301},
        {"above the mouth, right of the middle", 1200, 349.5, 1175, 350.5},
        {"inside the bulb", 1133.5, 600, 1133.5, 600},
        {"inside the neck", 1130, 400, 1130, 400},
        {"on the bulb's outline", 1233.5, 590, 1233.5, 590},
        {"below the bulb: back onto it", 1133.5, 750, 1133.5, 690},
        {"beside the neck: back onto its side", 1100, 380, 1116, 380},
        {"right of the bulb", 1283.5, 590, 1233.5, 590},
    };
    for (const auto& c : cases) {
        double x = c.x, y = c.y;
        VialConstrain(x, y, 1000, 350, 300);
        EXPECT_NEAR(x, c.ex, 1e-9) << c.name;
        EXPECT_NEAR(y, c.ey, 1e-9) << c.name;
    }
}

TEST(VialConstrain, ScalesWithTheVialsWidth) {
    // Half as wide: the bulb's bottom lies at 350 + (240 + 100) / 2.
    double x = 1000 + 133.5 / 2, y = 1000;
    VialConstrain(x, y, 1000, 350, 150);
    EXPECT_NEAR(y, 350 + 170, 1e-9);
    EXPECT_NEAR(x, 1000 + 133.5 / 2, 1e-9);
}
