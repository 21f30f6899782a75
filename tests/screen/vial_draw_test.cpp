// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/vial_draw.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "rules/vial.h"
#include "screen/game_loop.h"
#include "screen/layout.h"
#include "ui/events.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

constexpr double Gravity = 0.025, Damping = 1.01, Rise = 0.03;

// A vial in a 1280 x 720 window, on the headless clock (which stands at 0 until a pump step), with the tokens
// given and nothing else moving.
class VialPhysics : public ::testing::Test {
  protected:
    void SetUp() override {
        RtUseHeadless(1280, 720);
        Layout = LayoutFor(1280, 720, 0, 0);
        ScreenMode = ModeGame;
        VialCount = 0;
        Vial = {};
        PairScan = {};
        BreakTime = 0;
    }
    void TearDown() override { ScreenMode = ModeGame; }
    // The vial's count opens fonts: the runtime's end closes them.
    static void TearDownTestSuite() { RtShutDown(); }
    // A token whose corner rests in the bulb's middle, far from the outline.
    static VialToken InBulb(double dx, int type) {
        VialToken t{};
        t.x = Layout.VialLeft + Layout.VialWidth * 0.4 + dx;
        t.y = Layout.VialTop + Layout.VialHeight * 0.55;
        t.type = type;
        t.time = RtClock();
        return t;
    }
};

TEST_F(VialPhysics, GravityThenTheMoveThenDamping) {
    VialCount = 1;
    Vial[1] = InBulb(0, 3);
    Vial[1].vx = 0.5;
    const double x0 = Vial[1].x, y0 = Vial[1].y;
    VialStep();
    // The token moves by its velocity with gravity added, and the velocity is then damped.
    EXPECT_DOUBLE_EQ(Vial[1].y, y0 + Gravity);
    EXPECT_DOUBLE_EQ(Vial[1].x, x0 + 0.5);
    EXPECT_DOUBLE_EQ(Vial[1].vy, Gravity / Damping);
    EXPECT_DOUBLE_EQ(Vial[1].vx, 0.5 / Damping);
    VialStep();
    EXPECT_DOUBLE_EQ(Vial[1].y, y0 + Gravity + (Gravity / Damping + Gravity));
    EXPECT_DOUBLE_EQ(Vial[1].vy, (Gravity / Damping + Gravity) / Damping);
}

TEST_F(VialPhysics, AHeldTokenSettlesAtGravityAgainstDamping) {
    VialCount = 1;
    Vial[1] = InBulb(0, 3);
    for (int frame = 0; frame < 1500; ++frame) VialStep();
    EXPECT_NEAR(Vial[1].vy, Gravity / (Damping - 1), 1e-3); // 2.5 pixels a frame, held by the outline
    EXPECT_LT(Vial[1].y, Layout.VialTop + Layout.VialHeight);
}

TEST_F(VialPhysics, AMergingPairRisesClosesInAndBecomesOneAfterTwoSeconds) {
    // Types 4 and 5 give 6. Inputs: how long ago the merge began. Expected: merging still, and the pull.
    const double s = Layout.VialTokenSize;
    const struct {
        double age;
        bool merged;
    } cases[] = {{0, false}, {1, false}, {1.99, false}, {2.01, true}};
    for (const auto& c : cases) {
        SetUp();
        VialCount = 2;
        Vial[1] = InBulb(0, 4);
        Vial[2] = InBulb(3 * s, 5); // far enough apart not to crowd each other
        for (int i : {1, 2}) {
            Vial[i].merging = 1;
            Vial[i].partner = 3 - i;
            Vial[i].time = RtClock() - c.age;
        }
        const VialToken before1 = Vial[1], before2 = Vial[2];
        VialStep();
        if (c.merged) {
            EXPECT_EQ(VialCount, 1) << c.age;
            EXPECT_EQ(Vial[1].type, 6) << c.age;
            EXPECT_EQ(Vial[1].merging, 0) << c.age;
            EXPECT_DOUBLE_EQ(Vial[1].vy, -2) << c.age;
            continue;
        }
        ASSERT_EQ(VialCount, 2) << c.age;
        // Token 1: gravity and damping, then the rise and a wobble that is 0 at the start and at one second.
        const double t = c.age / 2;
        const double vy = Gravity / Damping - Rise;
        EXPECT_NEAR(Vial[1].vy, vy, 1e-12) << c.age;
        const double wobble = std::sin(1 + 8 * t) * std::sin(std::min(1.0, t) * M_PI) / 10;
        EXPECT_NEAR(Vial[1].vx, wobble, 1e-12) << c.age;
        // Then it is pulled a share t of the way to one token width left of its partner, level with it.
        const double pull = std::min(t, 0.95);
        const double ny = before1.y + Gravity + vy, nx = before1.x + wobble;
        EXPECT_NEAR(Vial[1].y, ny + pull * (before2.y - ny), 1e-9) << c.age;
        EXPECT_NEAR(Vial[1].x, nx + pull * ((before2.x - s) - nx), 1e-9) << c.age;
        EXPECT_LT(Vial[1].vy, 0) << "the pair rises";
        EXPECT_GT(Vial[2].x, Vial[1].x) << "the higher index settles right of its partner";
    }
}

TEST(BounceOnWindow, FloorAndSidesOfABrokenVial) {
    // A 1280 x 720 window and tokens of side 30: the floor for a corner lies at 690. Inputs: the next corner
    // and the velocity. Expected: the corrected corner, the velocity and whether the bounce is heard.
    const struct {
        const char* name;
        double nx, ny, vx, vy;
        double ex, ey, evx, evy;
        bool audible;
    } cases[] = {
        {"falling in the air", 100, 500, 0.3, 2, 100, 500, 0.3, 2, false},
        {"hits the floor fast: heard", 100, 692, 0, 1.5, 100, 688, 0, -1.5, true},
        {"hits the floor just above the limit", 100, 690.5, 0, 0.76, 100, 689.5, 0, -0.76, true},
        {"hits the floor at the limit: silent", 100, 690.5, 0, 0.75, 100, 689.5, 0, -0.75, false},
        {"rising off the floor stays rising", 100, 691, 0, -1, 100, 689, 0, -1, true},
        {"past the left side turns right", -2, 300, -0.4, 0, -2, 300, 0.4, 0, false},
        {"past the window's width turns left", 1281, 300, 0.4, 0, 1281, 300, -0.4, 0, false},
        {"between the width less a token and the width goes on", 1270, 300, 0.4, 0, 1270, 300, 0.4, 0, false},
    };
    for (const auto& c : cases) {
        VialToken t{};
        t.vx = c.vx;
        t.vy = c.vy;
        double nx = c.nx, ny = c.ny;
        EXPECT_EQ(BounceOnWindow(t, nx, ny, 30, 1280, 720), c.audible) << c.name;
        EXPECT_DOUBLE_EQ(nx, c.ex) << c.name;
        EXPECT_DOUBLE_EQ(ny, c.ey) << c.name;
        EXPECT_DOUBLE_EQ(t.vx, c.evx) << c.name;
        EXPECT_DOUBLE_EQ(t.vy, c.evy) << c.name;
    }
}

TEST(VialLabel, CountOfTwentyReddeningWithTheFill) {
    const struct {
        int count;
        const char* text;
        std::uint32_t colour;
    } cases[] = {
        {1, "1/20", D2Argb(240, 255, 243, 243)},
        {7, "7/20", D2Argb(240, 255, 171, 171)},
        {20, "20/20", D2Argb(240, 255, 15, 15)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VialLabelText(c.count), c.text);
        EXPECT_EQ(VialLabelColour(c.count), c.colour) << c.count;
    }
}

} // namespace
