// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing layer on the software renderer: pixels of bitmaps, boxes, gradients and rotated bitmap-brush
// triangles, the missing-bitmap report, snapshots, target bitmaps and the size of the render target.
#include "platform/draw.h"
#include "platform/draw_probe.h"

#include "platform/frame_probe.h"
#include "support/sdl_tolerance.h"
#include "platform/draw_shared.h"
#include "platform/runtime.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

namespace {

constexpr int Width = 200, Height = 100;
constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

class Draw : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenTestWindow(Width, Height);
        D2ResizeRT(D2WindowTarget, Width, Height);
        D2BeginFrame(D2WindowTarget, 0); // opaque black: an alpha byte of 0 counts as opaque
    }
};

// 4 x 2 pixels: the left 2 x 2 red, the right 2 x 2 blue.
D2BitmapId RedBlue() {
    static D2BitmapId bitmap =
        D2Bitmap(WritePng("redblue.png", 4, 2, [](int x, int) { return x < 2 ? Red : Blue; }));
    return bitmap;
}

// 4 x 2 pixels: the left 2 x 2 opaque red, the right 2 x 2 half-transparent blue.
D2BitmapId RedGlass() {
    static D2BitmapId bitmap =
        D2Bitmap(WritePng("redglass.png", 4, 2, [](int x, int) { return x < 2 ? Red : 0x800000FFu; }));
    return bitmap;
}

// 16 x 16 pixels in four quadrants, so that a texel's colour says where it came from.
constexpr int QuadrantsSide = 16, Half = QuadrantsSide / 2;
std::uint32_t QuadrantColour(int x, int y) {
    if (y < Half) return x < Half ? Red : Green;
    return x < Half ? Blue : White;
}

D2BitmapId Quadrants() {
    static D2BitmapId bitmap =
        D2Bitmap(WritePng("quadrants.png", QuadrantsSide, QuadrantsSide, QuadrantColour));
    return bitmap;
}

Rgba FromArgb(std::uint32_t argb) {
    return {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255), 255};
}

TEST_F(Draw, PutCopiesTheSourceRectangleAtTheGivenOpacity) {
    struct Probe {
        int x, y;
        Rgba expected;
    };
    struct Case {
        const char* name;
        double x, y, w, h, opacity, sx, sy, sw, sh;
        int interpolation;
        std::vector<Probe> probes;
        D2BitmapId (*bitmap)() = RedBlue;
    };
    constexpr int Nearest = 0, Default = -1;
    const Case cases[] = {
        {"whole bitmap at natural size",
         10,
         10,
         0,
         0,
         1,
         0,
         0,
         0,
         0,
         Nearest,
         {{10, 10, {255, 0, 0}}, {13, 11, {0, 0, 255}}, {14, 10, {0, 0, 0}}, {10, 12, {0, 0, 0}}}},
        {"right half stretched, half opaque",
         20,
         20,
         20,
         20,
         0.5,
         2,
         0,
         2,
         2,
         Nearest,
         {{20, 20, {0, 0, 128}}, {39, 39, {0, 0, 128}}, {40, 30, {0, 0, 0}}, {19, 30, {0, 0, 0}}}},
        {"left half at its own size",
         50,
         50,
         0,
         0,
         1,
         0,
         0,
         2,
         2,
         Nearest,
         {{50, 50, {255, 0, 0}}, {51, 51, {255, 0, 0}}, {52, 50, {0, 0, 0}}}},
        {"own size, a quarter opaque",
         70,
         50,
         0,
         0,
         0.25,
         0,
         0,
         0,
         0,
         Default,
         {{70, 50, {64, 0, 0}}, {73, 51, {0, 0, 64}}, {74, 50, {0, 0, 0}}}},
        {"fully transparent", 60, 60, 10, 10, 0, 0, 0, 0, 0, Nearest, {{65, 65, {0, 0, 0}}}},
        // 100 frame pixels per bitmap pixel: source column 1 covers x -50..50, column 2 covers 50..150.
        {"zoomed far past the frame",
         -150,
         -50,
         400,
         200,
         1,
         0,
         0,
         0,
         0,
         Nearest,
         {{48, 10, {255, 0, 0}}, {52, 10, {0, 0, 255}}, {199, 99, {0, 0, 255}}, {0, 0, {255, 0, 0}}}},
        {"zoomed, smoothed, half opaque",
         -150,
         -50,
         400,
         200,
         0.5,
         0,
         0,
         0,
         0,
         Default,
         {{0, 10, {128, 0, 0}}, {100, 90, {0, 0, 128}}}},
        {"with its own transparency, stretched, half opaque",
         100,
         20,
         40,
         20,
         0.5,
         0,
         0,
         0,
         0,
         Nearest,
         {{101, 25, {128, 0, 0}}, {138, 35, {0, 0, 64}}},
         RedGlass},
        {"with its own transparency, own size",
         150,
         20,
         0,
         0,
         1,
         0,
         0,
         0,
         0,
         Nearest,
         {{150, 20, {255, 0, 0}}, {153, 21, {0, 0, 128}}},
         RedGlass},
        // A source reaching past the picture's edges draws only the part on the picture, where it would have
        // gone, and reads nothing outside the picture's pixels (the scratch copy of a faded, scaled put).
        {"source reaching left of the picture",
         100,
         60,
         40,
         20,
         0.5,
         -2,
         0,
         4,
         2,
         Nearest,
         {{110, 70, {0, 0, 0}}, {121, 70, {128, 0, 0}}, {139, 70, {128, 0, 0}}, {141, 70, {0, 0, 0}}}},
        {"source reaching right of the picture",
         150,
         60,
         40,
         20,
         0.5,
         2,
         0,
         4,
         2,
         Nearest,
         {{151, 70, {0, 0, 128}}, {169, 70, {0, 0, 128}}, {180, 70, {0, 0, 0}}}},
        {"source wholly left of the picture",
         100,
         60,
         40,
         20,
         0.5,
         -4,
         0,
         4,
         2,
         Nearest,
         {{120, 70, {0, 0, 0}}}},
        // 1000 frame pixels per bitmap pixel, too many for the scratch copy: drawn as clipped triangles,
        // whose texture mapping on the software rasteriser is only as fine as whole texels at the corners.
        {"zoomed beyond any scratch copy",
         -1950,
         -950,
         4000,
         2000,
         1,
         0,
         0,
         0,
         0,
         Nearest,
         {{5, 10, {255, 0, 0}}, {5, 90, {255, 0, 0}}}},
    };
    for (const Case& c : cases) {
        D2BeginFrame(D2WindowTarget, 0);
        D2Put(c.x, c.y, c.bitmap(), c.w, c.h, c.opacity, c.sx, c.sy, c.sw, c.sh, c.interpolation);
        D2EndFrame();
        const FramePixels frame = ReadFrame();
        ASSERT_EQ(frame.width, Width) << c.name;
        for (const Probe& p : c.probes)
            EXPECT_TRUE(Near(frame.at(p.x, p.y), p.expected))
                << c.name << " at " << p.x << ", " << p.y << ": " << Describe(frame.at(p.x, p.y));
    }
}

TEST_F(Draw, PutWithNegativeSizeMirrorsTheBitmap) {
    // Width -40 from x = 60 covers 20..60 with the bitmap's left (red) edge at the right.
    D2Put(60, 10, RedBlue(), -40, 20, 1, 0, 0, 0, 0, 0);
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    EXPECT_TRUE(Near(frame.at(58, 20), {255, 0, 0})) << Describe(frame.at(58, 20));
    EXPECT_TRUE(Near(frame.at(22, 20), {0, 0, 255})) << Describe(frame.at(22, 20));
    EXPECT_TRUE(Near(frame.at(62, 20), {0, 0, 0})) << Describe(frame.at(62, 20));
}

TEST_F(Draw, BoxesFillSolidWithAlphaAndOutlineWithTheCurrentWidth) {
    D2BeginFrame(D2WindowTarget, 0xFFFFFF);
    D2PBox(10, 10, 50, 50, D2Brush(0x00FF00)); // frame default: outline 1, black
    D2DefLine(0);
    D2PBox(60, 10, 100, 50, D2Brush(D2Argb(128, 0, 0, 255)));
    D2DefLine(4);
    D2PBox(110, 10, 150, 50, D2Brush(0x00FF00));
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    EXPECT_TRUE(Near(frame.at(30, 30), {0, 255, 0})) << "alpha byte 0 is opaque";
    EXPECT_TRUE(Near(frame.at(10, 30), {0, 0, 0})) << "default outline: " << Describe(frame.at(10, 30));
    EXPECT_TRUE(Near(frame.at(12, 30), {0, 255, 0})) << "outline one pixel wide";
    EXPECT_TRUE(Near(frame.at(60, 30), {127, 127, 255}, 4))
        << "half blue over white, no outline: " << Describe(frame.at(60, 30));
    EXPECT_TRUE(Near(frame.at(59, 30), {255, 255, 255})) << "no outline outside";
    EXPECT_TRUE(Near(frame.at(109, 30), {0, 0, 0})) << "wide outline reaches out by half its width";
    EXPECT_TRUE(Near(frame.at(111, 30), {0, 0, 0})) << "wide outline reaches in by half its width";
    EXPECT_TRUE(Near(frame.at(113, 30), {0, 255, 0}));
    D2BeginFrame(D2WindowTarget, 0);
    EXPECT_TRUE(Near(ReadFrame().at(30, 30), {0, 0, 0})) << "a frame starts cleared";
}

TEST_F(Draw, GradientBoxesFollowTheLineAndHoldTheEndColoursBeyondIt) {
    const D2GradientStop redToYellow[2] = {{0.0, 0xFF0000}, {1.0, 0xFFFF00}};
    D2DefLine(0);
    D2PBox(0, 0, 100, 100, D2GradientBrush(redToYellow, 2, 0, 0, 0, 100, 1));
    D2PBox(100, 0, 200, 100, D2GradientBrush(redToYellow, 2, 0, 40, 0, 60, 1));
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    struct Probe {
        int x, y, green, tolerance;
    };
    const Probe probes[] = {
        {50, 0, 1, 4},   {50, 50, 129, 4},   {50, 99, 253, 4},  // across the whole box
        {150, 10, 0, 2}, {150, 50, 140, 12}, {150, 90, 255, 2}, // clamped before 40 and after 60
    };
    for (const Probe& p : probes) {
        const Rgba c = frame.at(p.x, p.y);
        EXPECT_EQ(c.r, 255) << p.x << ", " << p.y;
        EXPECT_NEAR(c.g, p.green, p.tolerance) << p.x << ", " << p.y;
        EXPECT_EQ(c.b, 0) << p.x << ", " << p.y;
    }
}

// Fills the triangle (0, 0), (16, 0), (0, 16) of the quadrant bitmap, shifted to (100, 40), rotated by angle
// about the bitmap's centre, and checks every pixel whose centre is clearly inside or outside the turned
// triangle against the texel it should show.
void CheckTurnedTriangle(double angle) {
    constexpr double Left = 100, Top = 40, Centre = Half;
    D2BeginFrame(D2WindowTarget, 0);
    const double xs[3] = {0, QuadrantsSide, 0}, ys[3] = {0, 0, QuadrantsSide};
    D2SetTransform(1, angle, Left + Centre, Top + Centre);
    D2FillGeometry(D2Polygon(3, xs, ys, Left, Top), D2Brush(Quadrants(), Left, Top, 1));
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    const double radians = angle * M_PI / 180;
    int inside = 0;
    for (int y = 20; y < 80; ++y) {
        for (int x = 80; x < 140; ++x) {
            // Turn the pixel's centre back to find where it lies in the bitmap.
            const double dx = x + 0.5 - (Left + Centre), dy = y + 0.5 - (Top + Centre);
            const double bx = Centre + dx * std::cos(radians) + dy * std::sin(radians);
            const double by = Centre - dx * std::sin(radians) + dy * std::cos(radians);
            const double margin =
                std::min({bx, by, (QuadrantsSide - bx - by) / M_SQRT2}); // to the nearest edge
            const bool nearQuadrantEdge = std::abs(bx - Half) < 1 || std::abs(by - Half) < 1;
            // The software rasteriser snaps corners coarsely: pixels within about a pixel of an edge may go
            // either way.
            if (std::abs(margin) < 1.25 || nearQuadrantEdge) continue;
            const Rgba expected =
                margin > 0 ? FromArgb(QuadrantColour(int(bx), int(by))) : Rgba{0, 0, 0, 255};
            inside += margin > 0;
            EXPECT_TRUE(Near(frame.at(x, y), expected, 2))
                << "angle " << angle << " at " << x << ", " << y << ": " << Describe(frame.at(x, y));
        }
    }
    EXPECT_GT(inside, 40) << "angle " << angle;
}

TEST_F(Draw, BitmapBrushTrianglesTurnAboutTheGivenCentre) {
    for (double angle : {0.0, 90.0, 180.0, -50.0, 30.0}) CheckTurnedTriangle(angle);
}

TEST_F(Draw, BitmapBrushTilesBeyondTheBitmap) {
    const double xs[4] = {0, 32, 32, 0}, ys[4] = {0, 0, 32, 32};
    D2FillGeometry(D2Polygon(4, xs, ys, 20, 20), D2Brush(Quadrants(), 20, 20, 1));
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    for (auto [x, y] : {std::pair{21, 21}, {37, 21}, {21, 37}, {37, 37}})
        EXPECT_TRUE(Near(frame.at(x, y), {255, 0, 0})) << x << ", " << y << ": " << Describe(frame.at(x, y));
    EXPECT_TRUE(Near(frame.at(51, 51), {255, 255, 255})) << Describe(frame.at(51, 51));
    EXPECT_TRUE(Near(frame.at(53, 20), {0, 0, 0})) << "nothing beyond the figure";
}

TEST_F(Draw, BitmapBrushTilesCanBeStretched) {
    // The 16 x 16 quadrants stretched to 32 x 24 tiles: the red quadrant covers 16 x 12 pixels from (20, 20).
    const double xs[4] = {0, 40, 40, 0}, ys[4] = {0, 0, 30, 30};
    D2FillGeometry(D2Polygon(4, xs, ys, 20, 20), D2Brush(Quadrants(), 20, 20, 1, 32, 24));
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    const struct {
        int x, y;
        Rgba expected;
    } probes[] = {
        {21, 21, {255, 0, 0}}, {34, 30, {255, 0, 0}},     {38, 21, {0, 255, 0}},
        {21, 34, {0, 0, 255}}, {50, 42, {255, 255, 255}}, {54, 46, {255, 0, 0}}, // the next tile
    };
    for (const auto& p : probes)
        EXPECT_TRUE(Near(frame.at(p.x, p.y), p.expected))
            << p.x << ", " << p.y << ": " << Describe(frame.at(p.x, p.y));
}

TEST_F(Draw, ConcavePolygonsLeaveTheirNotchEmpty) {
    // A "U": the notch between its arms stays clear.
    const double xs[8] = {0, 30, 30, 20, 20, 10, 10, 0}, ys[8] = {0, 0, 30, 30, 10, 10, 30, 30};
    D2FillGeometry(D2Polygon(8, xs, ys, 10, 10), D2Brush(0xFFFFFF));
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    EXPECT_TRUE(Near(frame.at(15, 35), {255, 255, 255}));
    EXPECT_TRUE(Near(frame.at(35, 35), {255, 255, 255}));
    EXPECT_TRUE(Near(frame.at(25, 15), {255, 255, 255}));
    EXPECT_TRUE(Near(frame.at(25, 30), {0, 0, 0})) << "the notch: " << Describe(frame.at(25, 30));
}

TEST_F(Draw, MissingAndDamagedFilesGiveNoBitmap) {
    HarnessReset();
    EXPECT_EQ(D2Bitmap("no_such_picture.png"), 0);
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_EQ(HarnessBoxes()[0].title, "D2Bitmap");
    EXPECT_EQ(HarnessBoxes()[0].text, "Assert Exist(sfile) ' File does not exist");

    const std::string notPng = ScratchPath("not_a_picture.png");
    std::ofstream(notPng) << "this is not a PNG file at all, just some text";
    EXPECT_EQ(D2Bitmap(notPng), 0);
    ASSERT_EQ(HarnessBoxes().size(), 2u);
    EXPECT_EQ(HarnessBoxes()[1].title, "D2Bitmap");
    EXPECT_NE(HarnessBoxes()[1].text.find("damaged"), std::string::npos);
    EXPECT_NE(HarnessBoxes()[1].text.find(notPng), std::string::npos) << "the message names the file";

    // A good header whose picture data is cut off: the size is known, nothing is drawn, and the file is
    // reported as damaged once the decodes are finished.
    const std::string whole =
        WritePng("whole.png", 64, 64, [](int x, int y) { return (x ^ y) & 1 ? Red : Blue; });
    std::string bytes((std::istreambuf_iterator<char>(std::ifstream(whole, std::ios::binary).rdbuf())), {});
    const std::string cut = ScratchPath("cut.png");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, 40);
    const D2BitmapId truncated = D2Bitmap(cut);
    D2Put(0, 0, truncated, 50, 50);
    D2Put(0, 0, 0, 50, 50);
    D2EndFrame();
    EXPECT_TRUE(Near(ReadFrame().at(10, 10), {0, 0, 0}));
    EXPECT_EQ(HarnessBoxes().size(), 2u) << "a damaged picture is found when it is decoded";
    D2FinishDecoding();
    ASSERT_EQ(HarnessBoxes().size(), 3u);
    EXPECT_NE(HarnessBoxes()[2].text.find("damaged"), std::string::npos);
    EXPECT_NE(HarnessBoxes()[2].text.find(cut), std::string::npos);
    D2FinishDecoding();
    EXPECT_EQ(HarnessBoxes().size(), 3u) << "reported once";

    double w = -1, h = -1;
    D2BitmapSize(0, true, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(Draw, PicturesWithAndWithoutAlphaKeepTheirColours) {
    const std::uint32_t colour = 0xFF0A141E; // red 10, green 20, blue 30: a swapped channel would show
    const D2BitmapId withAlpha = D2Bitmap(WritePng("rgba.png", 4, 4, [&](int, int) { return colour; }));
    const D2BitmapId withoutAlpha = D2Bitmap(WritePng(
        "rgb.png", 4, 4, [&](int, int) { return colour; }, SDL_PIXELFORMAT_RGB888));
    D2Put(0, 0, withAlpha, 0, 0);
    D2Put(10, 0, withoutAlpha, 0, 0);
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    for (int x : {1, 11})
        EXPECT_TRUE(Near(frame.at(x, 1), {10, 20, 30}, 0)) << x << ": " << Describe(frame.at(x, 1));
}

TEST_F(Draw, BitmapSizeIsKnownAtOnce) {
    double w = 0, h = 0;
    const D2BitmapId bitmap = D2Bitmap(WritePng("size.png", 37, 23, [](int, int) { return Green; }));
    for (bool pixels : {true, false}) {
        D2BitmapSize(bitmap, pixels, w, h);
        EXPECT_EQ(w, 37);
        EXPECT_EQ(h, 23);
    }
}

TEST_F(Draw, ManyBitmapsDecodeInParallelAndEachKeepsItsOwnPicture) {
    constexpr int Count = 24, Side = 8;
    auto colourOf = [](int i) {
        return 0xFF000000u | std::uint32_t(i * 10) << 16 | std::uint32_t(255 - i * 10);
    };
    D2BitmapId bitmaps[Count] = {};
    for (int i = 0; i < Count; ++i)
        bitmaps[i] = D2Bitmap(WritePng("solid" + std::to_string(i) + ".png", Side, Side,
                                       [&](int, int) { return colourOf(i); }));
    // Freed while its decode may still run: its number is given out again to the next picture.
    D2FreeBitmap(bitmaps[3]);
    bitmaps[3] = D2Bitmap(WritePng("solid3again.png", Side, Side, [&](int, int) { return colourOf(3); }));
    for (int i = Count - 1; i >= 0; --i) D2Put(i * Side, 0, bitmaps[i], 0, 0);
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    for (int i = 0; i < Count; ++i)
        EXPECT_TRUE(Near(frame.at(i * Side + Side / 2, Side / 2), FromArgb(colourOf(i)), 0))
            << "bitmap " << i << ": " << Describe(frame.at(i * Side + Side / 2, Side / 2));
}

TEST_F(Draw, SnapshotKeepsTheFrameItWasTakenFrom) {
    D2BeginFrame(D2WindowTarget, 0xFF0000);
    D2EndFrame();
    const D2BitmapId snapshot = D2SnapshotBitmap();
    ASSERT_NE(snapshot, 0);
    double w = 0, h = 0;
    D2BitmapSize(snapshot, true, w, h);
    EXPECT_EQ(w, Width);
    EXPECT_EQ(h, Height);
    D2BeginFrame(D2WindowTarget, 0x0000FF);
    D2Put(0, 0, snapshot, Width / 2, Height, 0.5);
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    EXPECT_TRUE(Near(frame.at(20, 20), {128, 0, 127})) << Describe(frame.at(20, 20));
    EXPECT_TRUE(Near(frame.at(150, 20), {0, 0, 255}));
    D2FreeBitmap(snapshot);
    D2BitmapSize(snapshot, true, w, h);
    EXPECT_EQ(w, 0) << "a freed bitmap has no size";
}

TEST_F(Draw, DrawingIntoATargetBitmapShowsWhereItIsPut) {
    const D2BitmapId target = D2TargetBitmap(4, 2);
    ASSERT_NE(target, 0);
    double w = 0, h = 0;
    D2BitmapSize(target, true, w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    D2BeginFrame(D2WindowTarget, 0xFFFFFF);
    D2Put(0, 0, target, 40, 20, 1, 0, 0, 0, 0, 0); // a new target is transparent: the white stays
    ASSERT_TRUE(D2DrawInto(target, Blue));
    D2DefLine(0);
    D2PBox(0, 0, 2, 2, D2Brush(Red));
    D2SetRT(D2WindowTarget);
    D2PBox(150, 50, 160, 60, D2Brush(Green)); // back in the frame
    D2Put(100, 10, target, 40, 20, 1, 0, 0, 0, 0, 0);
    ASSERT_TRUE(D2DrawInto(target, D2Argb(128, 255, 0, 0)));
    D2SetRT(D2WindowTarget);
    D2Put(100, 50, target, 40, 20, 1, 0, 0, 0, 0, 0);
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    struct Probe {
        int x, y;
        Rgba expected;
        const char* what;
    };
    const Probe probes[] = {
        {20, 10, {255, 255, 255}, "a new target shows nothing"},
        {105, 15, {255, 0, 0}, "the box drawn into the target, blown up"},
        {135, 25, {0, 0, 255}, "the target's clear colour"},
        {98, 15, {255, 255, 255}, "nothing beside the target"},
        {155, 55, {0, 255, 0}, "drawing went back into the frame"},
        {120, 60, {255, 127, 127}, "a half-transparent clear blends over the frame"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(frame.at(p.x, p.y), p.expected, 4))
            << p.what << ": " << Describe(frame.at(p.x, p.y));
    D2FreeBitmap(target);
}

TEST_F(Draw, ATargetLargerThanTheFrameKeepsWhatIsDrawnBeyondTheFrame) {
    const D2BitmapId target = D2TargetBitmap(2 * Width, 2 * Height);
    ASSERT_TRUE(D2DrawInto(target, 0));
    const D2GradientStop greens[2] = {{0.0, Green}, {1.0, Green}};
    D2DefLine(0);
    D2PBox(300, 160, 340, 180,
           D2GradientBrush(greens, 2, 300, 0, 340, 0, 1));  // triangles, clipped to the target
    D2Put(300, 120, RedBlue(), 40, 20, 0.5, 0, 0, 0, 0, 0); // scaled through the scratch copy
    D2SetRT(D2WindowTarget);
    D2Put(0, 0, target, Width, Height);
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    EXPECT_TRUE(Near(frame.at(160, 85), {0, 255, 0}, 4)) << Describe(frame.at(160, 85));
    EXPECT_TRUE(Near(frame.at(152, 65), {128, 0, 0}, 4)) << Describe(frame.at(152, 65));
    EXPECT_TRUE(Near(frame.at(167, 65), {0, 0, 128}, 4)) << Describe(frame.at(167, 65));
    D2FreeBitmap(target);
}

TEST_F(Draw, OnlyTargetBitmapsTakeDrawingAndAFreedOneGivesItBackToTheFrame) {
    EXPECT_FALSE(D2DrawInto(0, Red));
    EXPECT_FALSE(D2DrawInto(RedBlue(), Red)) << "a picture from a file is no target";
    const D2BitmapId target = D2TargetBitmap(0, -3);
    double w = 0, h = 0;
    D2BitmapSize(target, true, w, h);
    EXPECT_EQ(w, 1) << "at least one pixel";
    EXPECT_EQ(h, 1);
    ASSERT_TRUE(D2DrawInto(target, Red));
    D2FreeBitmap(target);
    EXPECT_FALSE(D2DrawInto(target, Red));
    D2PBox(0, 0, Width, Height, D2Brush(Green));
    D2EndFrame();
    EXPECT_TRUE(Near(ReadFrame().at(50, 50), {0, 255, 0})) << Describe(ReadFrame().at(50, 50));
}

// A scene drawn whole with the game's own pixel work and then with SDL's alone: both frames, how many boxes,
// texts and stretches the game worked out itself the first time, and how many the second.
struct BothWays {
    FramePixels ours, sdls;
    long ownWork = 0, ownWorkWhenOff = 0;
};

BothWays DrawBothWays(const std::function<void()>& draw) {
    D2SetFrameSkipping(false);
    D2SetKeptStarts(false);
    BothWays both;
    long before = D2OwnPixelWork();
    draw();
    both.ours = ReadFrame();
    both.ownWork = D2OwnPixelWork() - before;
    D2SetOwnPixelWork(false);
    before = D2OwnPixelWork();
    draw();
    both.sdls = ReadFrame();
    both.ownWorkWhenOff = D2OwnPixelWork() - before;
    D2SetOwnPixelWork(true);
    D2SetKeptStarts(true);
    D2SetFrameSkipping(true);
    return both;
}

// The frame drawn with the game's own pixel work shows SDL's within SDL's rounding (sdl_tolerance.h).
void ExpectSdlsFrame(const FramePixels& ours, const FramePixels& sdls) {
    ASSERT_EQ(ours.argb.size(), sdls.argb.size());
    ASSERT_FALSE(ours.argb.empty());
    const PixelsBeyond beyond = CompareWithSdl(ours.argb, sdls.argb);
    const int x = int(beyond.first % Width), y = int(beyond.first / Width);
    EXPECT_LT(beyond.first, 0) << "first pixel further than " << SdlRoundingTolerance << " from SDL's at " << x
                               << ", " << y << ": " << Describe(ours.at(x, y)) << " instead of "
                               << Describe(sdls.at(x, y)) << " (the largest distance: " << beyond.largest << ")";
}

// Boxes and texts over a gradient: boxes at fractional places and sizes, past the frame's edges, inside a
// clip and in a target bitmap; texts tinted, faded, white at part opacity, cut by their box, past an edge and
// in the target bitmap. Texts of this test only, so that the game's own blending finds their pixels kept.
void DrawBlendedScene(D2BitmapId target) {
    D2BeginFrame(D2WindowTarget, 0);
    const D2GradientStop stops[] = {{0, 0xFF2040A0}, {1, 0xFFE0C020}};
    D2DefLine(0);
    D2PBox(0, 0, Width, Height, D2GradientBrush(stops, 2, 0, 0, Width, Height, 1));
    ASSERT_TRUE(D2DrawInto(target, 0x40FF0000));
    D2PBox(1.5, 1.5, 60.7, 30.2, D2Brush(0x8020FF40));
    D2SetFont(D2Font("arial", 12, 700, false, 5));
    D2Text(2, 8, "In a target", D2Brush(0xC0FFFF00));
    D2SetRT(D2WindowTarget);
    D2Put(110, 55, target, 64, 32, 1);
    D2PBox(10.7, 5.2, 150.9, 40.6, D2Brush(0x80FF8040));
    D2PBox(-20.5, 50.5, 60.3, Height + 30, D2Brush(0x40FFFFFF));
    D2PBox(130.25, -8.75, Width + 9.5, 30.5, D2Brush(0xF0102030));
    D2SetFont(D2Font("arial", 14, 400, false, 5));
    D2Text(5.4, 20.6, "Blended here, yellow", D2Brush(0xFFFF00));
    D2Paint faded = D2Brush(0xFFF0C0);
    faded.opacity = 0.45;
    D2Text(30, 60, "faded, pale gold", faded);
    D2Text(150.5, 80.4, "past the edge", D2Brush(0x80FFFFFF));
    D2DrawText(100, 40, 160, 55, "cut by its own box", TextCentre, D2Brush(0xFF40E0FF));
    D2ClipTo(100, 20, 180, 80);
    D2PBox(90, 10, 210, 90, D2Brush(0xC0102030));
    D2Text(95, 62, "inside a clip", D2Brush(0xFF00FF00));
    D2EndFrame();
}

TEST_F(Draw, BoxesAndTextsTheGameBlendsItselfShowSdlsPixelsWithinItsRounding) {
    const D2BitmapId target = D2TargetBitmap(64, 32);
    ASSERT_NE(target, 0);
    const BothWays both = DrawBothWays([target] { DrawBlendedScene(target); });
    D2FreeBitmap(target);
    EXPECT_EQ(both.ownWork, 11) << "five boxes and six texts";
    EXPECT_EQ(both.ownWorkWhenOff, 0);
    ExpectSdlsFrame(both.ours, both.sdls);
}

// Pictures stretched smoothly: a target bitmap with detail (a gradient crossed by boxes and a thin line)
// blown up twice into the frame, a part of it put past the frame's edges, a part shrunk into another target,
// and once inside a clip that cuts it, which SDL stretches its own way; file pictures stretched and blended:
// an opaque one faded (small, large enough to be blended by the game, and past the frame's edges) and at full
// opacity (inside the frame and past its edges), one with transparency.
void DrawStretchedScene(D2BitmapId sky, D2BitmapId into) {
    D2BeginFrame(D2WindowTarget, 0);
    ASSERT_TRUE(D2DrawInto(sky, 0)); // opaque black, so the sky is copied, not blended
    D2DefLine(0);
    const D2GradientStop stops[] = {{0, 0xFF2040A0}, {1, 0xFFE0C020}};
    D2PBox(0, 0, Width / 2.0, Height / 2.0, D2GradientBrush(stops, 2, 0, 0, Width / 2.0, Height / 2.0, 1));
    D2PBox(10, 10, 30, 20, D2Brush(Red));
    D2PBox(60, 5, 61, 45, D2Brush(White));
    ASSERT_TRUE(D2DrawInto(into, 0));
    D2Put(0, 0, sky, 30, 15, 1, 20, 10, 40, 25);
    D2SetRT(D2WindowTarget);
    D2Put(0, 0, sky, Width, Height, 1);
    D2Put(150, 70, sky, 101, 51, 1, 0, 0, 50, 25);
    D2Put(10, 60, into, 30, 15, 1);
    D2Put(120, 10, Quadrants(), 37, 23, 0.7);
    D2Put(5, 5, Quadrants(), 81, 61, 0.4);
    D2Put(100.5, 40.25, RedGlass(), 91, 53, 1);
    D2Put(-30.5, 70, Quadrants(), 83, 47, 0.55);
    D2Put(150, 5, Quadrants(), 45, 33, 1);
    D2Put(180.5, 85, Quadrants(), 41, 29, 1);
    D2ClipTo(20, 20, 80, 50);
    D2Put(10, 10, sky, 90, 45, 1);
    D2EndFrame();
}

TEST_F(Draw, PicturesTheGameStretchesAndBlendsItselfShowSdlsPixelsWithinItsRounding) {
    const D2BitmapId sky = D2TargetBitmap(Width / 2, Height / 2), into = D2TargetBitmap(30, 15);
    ASSERT_NE(sky, 0);
    ASSERT_NE(into, 0);
    const BothWays both = DrawBothWays([sky, into] { DrawStretchedScene(sky, into); });
    D2FreeBitmap(sky);
    D2FreeBitmap(into);
    EXPECT_EQ(both.ownWork, 14) << "the sky blown up, past the edges and into the target; six file pictures "
                                   "stretched, three of them blended and two copied";
    EXPECT_EQ(both.ownWorkWhenOff, 0);
    ExpectSdlsFrame(both.ours, both.sdls);
}

// 16 x 16 opaque green pixels.
D2BitmapId GreenSquare() {
    static D2BitmapId bitmap = D2Bitmap(WritePng("green.png", 16, 16, [](int, int) { return Green; }));
    return bitmap;
}

// A faded copy of an opaque picture too small for the game to blend itself, so SDL blends it, at every width
// from 1 to 9 (every remainder of four), at the picture's height and squeezed, with the game's pixel work on
// and off: every pixel it covers shows the green faded to 0.4 over the blue under it, and none beside it
// changes.
TEST_F(Draw, AFadedOpaquePictureShowsEveryColumnBlendedAtAnyWidth) {
    struct Place {
        int left, top, height;
    };
    constexpr Place places[] = {{10, 10, 16}, {40, 40, 5}};
    const Rgba faded = {0, 102, 153}, blue = {0, 0, 255};
    for (const bool ownWork : {true, false}) {
        D2SetOwnPixelWork(ownWork);
        for (int width = 1; width <= 9; ++width) {
            D2BeginFrame(D2WindowTarget, 0);
            D2DefLine(0);
            D2PBox(0, 0, Width, Height, D2Brush(Blue));
            for (const Place& p : places) D2Put(p.left, p.top, GreenSquare(), width, p.height, 0.4);
            D2EndFrame();
            const FramePixels frame = ReadFrame();
            ASSERT_EQ(frame.width, Width);
            for (const Place& p : places)
                for (int y = p.top - 1; y <= p.top + p.height; ++y)
                    for (int x = p.left - 1; x <= p.left + width; ++x) {
                        const bool covered = x >= p.left && x < p.left + width && y >= p.top && y < p.top + p.height;
                        ASSERT_TRUE(Near(frame.at(x, y), covered ? faded : blue))
                            << (ownWork ? "own pixel work on" : "own pixel work off") << ", " << width
                            << " wide, at " << x << ", " << y << ": " << Describe(frame.at(x, y));
                    }
        }
    }
    D2SetOwnPixelWork(true);
}

TEST_F(Draw, AClipKeepsDrawingInsideItUntilItEnds) {
    const D2BitmapId target = D2TargetBitmap(Width, Height);
    ASSERT_NE(target, 0);
    D2DefLine(0);
    auto fillEverything = [] { D2PBox(-10, -10, Width + 10, Height + 10, D2Brush(Green)); };
    struct Case {
        const char* what;
        void (*draw)(D2BitmapId target, void (*fill)());
        int left, top, right, bottom; // the green that shows; nothing when right <= left
    };
    const Case cases[] = {
        {"a picture and a box inside the clip, handed to the renderer between them",
         [](D2BitmapId, void (*fill)()) {
             D2ClipTo(50, 20, 150, 80);
             D2Put(0, 0, RedBlue(), Width, Height);
             D2Flush();
             fill();
         },
         50, 20, 150, 80},
        {"a clip in a target bitmap",
         [](D2BitmapId target, void (*fill)()) {
             ASSERT_TRUE(D2DrawInto(target, 0));
             D2ClipTo(10, 30, 40, 60);
             D2Flush();
             fill();
             D2SetRT(D2WindowTarget);
             D2Put(0, 0, target, Width, Height);
         },
         10, 30, 40, 60},
        {"an empty clip draws nothing", [](D2BitmapId, void (*fill)()) { D2ClipTo(70, 20, 70, 80), fill(); },
         0, 0, 0, 0},
        {"no clip after the target changed",
         [](D2BitmapId target, void (*fill)()) {
             D2ClipTo(0, 0, 5, 5);
             ASSERT_TRUE(D2DrawInto(target, 0));
             D2SetRT(D2WindowTarget);
             fill();
         },
         0, 0, Width, Height},
        {"no clip in the next frame",
         [](D2BitmapId, void (*fill)()) {
             D2ClipTo(0, 0, 5, 5);
             D2EndFrame();
             D2BeginFrame(D2WindowTarget, 0);
             fill();
         },
         0, 0, Width, Height},
    };
    for (const Case& c : cases) {
        D2BeginFrame(D2WindowTarget, 0);
        c.draw(target, fillEverything);
        D2EndFrame();
        const FramePixels frame = ReadFrame();
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                const Rgba expected = inside ? Rgba{0, 255, 0} : Rgba{0, 0, 0};
                ASSERT_TRUE(Near(frame.at(x, y), expected))
                    << c.what << " at " << x << "," << y << ": " << Describe(frame.at(x, y));
            }
    }
    D2FreeBitmap(target);
}

// 16 x 16 pixels of colours and transparencies that change at every pixel, so that any difference in how a
// copy is filtered or blended shows.
constexpr int TileSide = 16;
std::uint32_t TileColour(int x, int y) {
    return std::uint32_t(150 + 6 * x) << 24 | std::uint32_t(16 * x) << 16 | std::uint32_t(16 * y) << 8 |
           std::uint32_t(8 * (x + y));
}

D2BitmapId Tile() {
    static D2BitmapId bitmap = D2Bitmap(WritePng("tile.png", TileSide, TileSide, TileColour));
    return bitmap;
}

// A target bitmap cleared to a colour and covered by the tile, put scaled into the frame (inside a clip when
// it has one), then a faint box over the whole frame.
struct TargetPut {
    const char* what;
    int targetWidth, targetHeight;
    std::uint32_t clear; // an alpha byte of 0 counts as opaque
    double x, y, w, h, opacity;
    int interpolation;
    SDL_Rect clip; // none when empty
};
constexpr std::uint32_t FaintGreen = 0x4000FF00;

void DrawTargetPut(const TargetPut& c) {
    const D2BitmapId target = D2TargetBitmap(c.targetWidth, c.targetHeight);
    ASSERT_TRUE(D2DrawInto(target, c.clear));
    for (int y = 0; y < c.targetHeight; y += TileSide)
        for (int x = 0; x < c.targetWidth; x += TileSide) D2Put(x, y, Tile(), 0, 0, 1, 0, 0, 0, 0, 1);
    D2SetRT(D2WindowTarget);
    if (c.clip.w > 0) D2ClipTo(c.clip.x, c.clip.y, c.clip.x + c.clip.w, c.clip.y + c.clip.h);
    D2Put(c.x, c.y, target, c.w, c.h, c.opacity, 0, 0, 0, 0, c.interpolation);
    D2DefLine(0);
    D2PBox(-10, -10, Width + 10, Height + 10, D2Brush(FaintGreen));
    D2EndFrame();
    D2FreeBitmap(target);
}

// The same drawn by SDL's software renderer with its own calls, each copy a single SDL_RenderCopyF.
FramePixels SdlsOwnTargetPut(const TargetPut& c) {
    FramePixels frame = {Width, Height, std::vector<std::uint32_t>(std::size_t(Width) * Height)};
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(window);
    auto texture = [renderer](int access, int w, int h) {
        return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    };
    SDL_Texture* frameTexture = texture(SDL_TEXTUREACCESS_TARGET, Width, Height);
    SDL_Texture* target = texture(SDL_TEXTUREACCESS_TARGET, c.targetWidth, c.targetHeight);
    SDL_Texture* tile = texture(SDL_TEXTUREACCESS_STREAMING, TileSide, TileSide);
    std::vector<std::uint32_t> tilePixels;
    for (int y = 0; y < TileSide; ++y)
        for (int x = 0; x < TileSide; ++x) tilePixels.push_back(TileColour(x, y));
    SDL_UpdateTexture(tile, nullptr, tilePixels.data(), TileSide * 4);
    SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, target);
    const Uint8 clearAlpha = c.clear >> 24 == 0 ? 255 : Uint8(c.clear >> 24);
    SDL_SetRenderDrawColor(renderer, Uint8(c.clear >> 16), Uint8(c.clear >> 8), Uint8(c.clear), clearAlpha);
    SDL_RenderClear(renderer);
    for (int y = 0; y < c.targetHeight; y += TileSide)
        for (int x = 0; x < c.targetWidth; x += TileSide) {
            const SDL_Rect at = {x, y, TileSide, TileSide};
            SDL_RenderCopy(renderer, tile, nullptr, &at);
        }
    SDL_SetRenderTarget(renderer, frameTexture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (c.clip.w > 0) SDL_RenderSetClipRect(renderer, &c.clip);
    const Uint8 alpha = Uint8(std::lround(255 * c.opacity));
    SDL_SetTextureScaleMode(target, c.interpolation == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureAlphaMod(target, alpha);
    const bool copied = clearAlpha == 255 && alpha == 255;
    SDL_SetTextureBlendMode(target, copied ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect source = {0, 0, c.targetWidth, c.targetHeight};
    const SDL_FRect to = {float(c.x), float(c.y), float(c.w), float(c.h)};
    SDL_RenderCopyF(renderer, target, &source, &to);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 255, 0, FaintGreen >> 24);
    const SDL_FRect everything = {-10, -10, Width + 20, Height + 20};
    SDL_RenderFillRectF(renderer, &everything);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.argb.data(), Width * 4);
    SDL_SetRenderTarget(renderer, nullptr); // SDL loses a block of a renderer destroyed while it draws into a target
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(window);
    return frame;
}

TEST_F(Draw, ATargetBitmapPutScaledShowsWhatSdlsOwnCopyShowsAlsoPastTheFrameEdges) {
    const TargetPut cases[] = {
        {"the backdrop at an odd window size: blown up twice, a pixel past the right and bottom edges",
         Width / 2 + 1, Height / 2 + 1, 0, 0, 0, Width + 2, Height + 2, 1, 1, {}},
        {"faded, half transparent, past the left edge", 40, 20, 0x40FF0000, -30, 10, 120, 60, 0.6, 1, {}},
        {"opaque, nearest neighbour, past the top and bottom edges", 16, 16, White, 50, -20, 64, 140, 1, 0,
         {}},
        {"shrunk, at a fractional place and size, past the right edge", 120, 60, 0x80FF0000, 130.6, 20.3,
         90.7, 45.2, 0.9, 1, {}},
        {"faded, past the right and bottom edges, inside a clip", Width / 2 + 1, Height / 2 + 1, 0, 0, 0,
         Width + 2, Height + 2, 0.7, 1, {30, 20, 120, 70}},
        {"inside the frame", 40, 20, 0x40FF0000, 20.5, 10.5, 100.2, 50.7, 0.5, 1, {}},
    };
    for (const TargetPut& c : cases) {
        D2BeginFrame(D2WindowTarget, 0);
        DrawTargetPut(c);
        const FramePixels ours = ReadFrame(), sdls = SdlsOwnTargetPut(c);
        ASSERT_EQ(ours.argb.size(), sdls.argb.size()) << c.what;
        // What shows: the colours. The frame's alpha is not shown, nor held where the frame is the window's
        // own pixels.
        const std::vector<std::uint32_t> shown = ColoursOf(ours.argb), sdlShows = ColoursOf(sdls.argb);
        const auto differs = std::mismatch(shown.begin(), shown.end(), sdlShows.begin());
        const long at = long(differs.first - shown.begin());
        const int x = int(at % Width), y = int(at / Width);
        EXPECT_TRUE(differs.first == shown.end())
            << c.what << ": first difference at " << x << ", " << y << ": " << Describe(ours.at(x, y))
            << " instead of " << Describe(sdls.at(x, y));
    }
}

// The kept scaled copies hold a million pixels: 64 parts of an opaque picture blown up to the whole frame,
// each asked for twice, fill them, and the opaque green asked for twice takes the texture of the oldest.
TEST_F(Draw, AKeptScaledCopyMadeInTheTextureOfADroppedOneShowsItsOwnPicture) {
    const D2BitmapId green =
        D2Bitmap(WritePng("green.png", QuadrantsSide, QuadrantsSide, [](int, int) { return Green; }));
    for (int part = 0; part < Half * Half; ++part)
        for (int asked = 0; asked < 2; ++asked)
            D2Put(0, 0, Quadrants(), Width, Height, 1, part % Half, part / Half, Half, Half, 1);
    for (int frame = 0; frame < 2; ++frame) {
        D2Put(0, 0, green, Width, Height, 1, 0, 0, 8, 8, 1);
        D2EndFrame();
        const FramePixels pixels = ReadFrame();
        for (const auto& [x, y] : {std::pair{0, 0}, {Width / 2, Height / 2}, {Width - 1, Height - 1}})
            EXPECT_TRUE(Near(pixels.at(x, y), {0, 255, 0}, 0))
                << "frame " << frame << " at " << x << ", " << y << ": " << Describe(pixels.at(x, y));
        D2BeginFrame(D2WindowTarget, 0);
    }
    D2EndFrame();
    D2FreeBitmap(green);
}

// The backdrop's sky is drawn into a target bitmap anew whenever its copies have grown: kept, its scaled
// copies would drive out of the budget the copies that every drawn frame puts.
TEST_F(Draw, CopiesScaledIntoATargetBitmapAreNotKeptAndLeaveTheFramesKeptCopiesInPlace) {
    constexpr int TargetSide = 400, Parts = 8; // the parts' copies together pass the kept copies' budget
    const D2BitmapId target = D2TargetBitmap(TargetSide, TargetSide);
    ASSERT_NE(target, 0);
    auto putIntoFrameTwice = [] {
        for (int asked = 0; asked < 2; ++asked)
            D2Put(0, 0, Quadrants(), Width / 2, Height / 2, 1, 0, 0, Half, Half, 1);
        D2EndFrame();
        D2BeginFrame(D2WindowTarget, 0);
    };
    const long madeBefore = D2ScaledCopiesMade();
    putIntoFrameTwice();
    const long madeForTheFrame = D2ScaledCopiesMade();
    ASSERT_EQ(madeForTheFrame, madeBefore + 1) << "a copy put into the frame twice is kept";
    D2DrawInto(target, 0);
    for (int part = 0; part < Parts; ++part)
        for (int asked = 0; asked < 2; ++asked)
            D2Put(0, 0, Quadrants(), TargetSide, TargetSide, 1, part, part, Half, Half, 1);
    D2SetRT(D2WindowTarget);
    D2EndFrame();
    D2BeginFrame(D2WindowTarget, 0);
    EXPECT_EQ(D2ScaledCopiesMade(), madeForTheFrame) << "copies put into the target are not kept";
    putIntoFrameTwice();
    EXPECT_EQ(D2ScaledCopiesMade(), madeForTheFrame) << "the frame's copy was dropped and made again";
    D2EndFrame();
    D2FreeBitmap(target);
}

TEST_F(Draw, ResizeKeepsAtLeastOnePixel) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const Case& c : {Case{0, 0, 1, 1}, Case{-5, 7, 1, 7}, Case{33, 21, 33, 21}}) {
        D2ResizeRT(D2WindowTarget, c.width, c.height);
        D2BeginFrame(D2WindowTarget, 0xFFFFFF);
        D2EndFrame();
        const FramePixels frame = ReadFrame();
        EXPECT_EQ(frame.width, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(frame.height, c.expectedHeight) << c.width << " x " << c.height;
        if (frame.width > 0) {
            EXPECT_TRUE(Near(frame.at(0, 0), {255, 255, 255}));
        }
    }
}

// A file with a PNG signature and a header declaring width x height, and no picture data after it.
std::string PngHeaderOnly(const std::string& name, std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char(value >> shift & 255));
    bytes += std::string("\x08\x06\0\0\0", 5) + "no picture data follows";
    const std::string path = ScratchPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST_F(Draw, PicturesFarLargerThanTheGamesAreRefusedBeforeDecoding) {
    // A picture loaded at a smaller height is judged by its file's size all the same, and reports the size it
    // is shrunk to.
    constexpr int ShrunkHeight = 64;
    struct Row {
        const char* what;
        std::uint32_t width, height;
        bool refused;
        int largestHeight = 0;
        std::uint32_t loadedWidth = 0, loadedHeight = 0;
    };
    const Row rows[] = {
        {"16384 a side", 16384, 16384, true},
        {"16384 a side, to be shrunk", 16384, 16384, true, ShrunkHeight},
        {"one pixel too wide", 4097, 1, true},
        {"one pixel too high", 1, 4097, true},
        {"one row over the pixel budget", 4096, 2049, true},
        {"one row over the pixel budget, to be shrunk", 4096, 2049, true, ShrunkHeight},
        {"the largest side at the budget", 4096, 2048, false, 0, 4096, 2048},
        {"the largest side at the budget, shrunk", 4096, 2048, false, ShrunkHeight, 128, 64},
        {"the game's largest picture", 1600, 900, false, 0, 1600, 900},
        {"the game's largest picture, shrunk", 1600, 900, false, ShrunkHeight, 114, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HarnessReset();
        const std::string file = PngHeaderOnly("large.png", row.width, row.height);
        const D2BitmapId bitmap = D2Bitmap(file, row.largestHeight);
        if (row.refused) {
            EXPECT_EQ(bitmap, 0);
            ASSERT_EQ(HarnessBoxes().size(), 1u);
            EXPECT_NE(HarnessBoxes()[0].text.find("far larger"), std::string::npos);
            EXPECT_NE(HarnessBoxes()[0].text.find(file), std::string::npos);
        } else {
            EXPECT_NE(bitmap, 0);
            double w = 0, h = 0;
            D2BitmapSize(bitmap, true, w, h);
            EXPECT_EQ(w, row.loadedWidth);
            EXPECT_EQ(h, row.loadedHeight);
            EXPECT_TRUE(HarnessBoxes().empty());
        }
        D2FinishDecoding();
        // Only a picture that was decoded can turn out damaged: the refused ones never were.
        EXPECT_EQ(HarnessBoxes().size(), 1u);
        if (bitmap) {
            EXPECT_NE(HarnessBoxes().back().text.find("damaged"), std::string::npos);
        }
        D2FreeBitmap(bitmap);
    }
}

// A quit abandons a decode in progress, and a later window decodes the picture after all.
TEST_F(Draw, AQuitAbandonsADecodeInProgressAndTheNextWindowTakesItUp) {
    const std::string file =
        WritePng("slow.png", 4096, 2048, [](int x, int y) { return 0xFF000000u | std::uint32_t(x * 7 ^ y * 13); });
    const int job = PngQueueDecode(file.c_str());
    PngAbandonDecodes(true);
    EXPECT_EQ(PngTakeSurface(job), nullptr) << "the decode stopped at the quit instead of running to its end";
    PngAbandonDecodes(false);
    SDL_Surface* surface = PngTakeSurface(job);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 4096);
    SDL_FreeSurface(surface);

    const D2BitmapId bitmap = D2Bitmap(file);
    ASSERT_NE(bitmap, 0);
    RtCloseWindow();
    ASSERT_TRUE(RtOpenWindow("platform test"));
    D2GetRT();
    D2BeginFrame(D2WindowTarget, 0);
    D2Put(0, 0, bitmap, 4096, 2048);
    D2EndFrame();
    EXPECT_TRUE(Near(ReadFrame().at(3, 1), FromArgb(0xFF000000u | (3 * 7 ^ 1 * 13)), 1))
        << "the picture was decoded for the new window";
    HarnessReset();
    D2FinishDecoding();
    EXPECT_TRUE(HarnessBoxes().empty()) << "an abandoned decode is no damage";
    D2FreeBitmap(bitmap);
}

TEST_F(Draw, ClosingTheWindowReachesDrawingThroughItsHook) {
    ASSERT_NE(DrawRenderer(), nullptr);
    RtCloseWindow();
    EXPECT_EQ(DrawRenderer(), nullptr) << "the runtime told drawing that the window went";
    ASSERT_TRUE(RtOpenWindow("platform test"));
    D2GetRT();
    EXPECT_NE(DrawRenderer(), nullptr);
}

} // namespace
