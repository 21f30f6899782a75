// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shrinking by area averaging: the sizes (never enlarged), and the pixels made: a flat colour kept, an opaque
// tile's edge beside transparent pixels more transparent but not darker, an alternating pattern averaged.
#include "platform/shrink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

template <typename Pixel>
Picture Make(int width, int height, Pixel pixel) {
    Picture picture{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.argb[std::size_t(y) * width + x] = pixel(x, y);
    return picture;
}

Picture Shrunk(const Picture& from, int largestHeight) {
    Picture to{};
    ShrunkSize(from.width, from.height, largestHeight, to.width, to.height);
    to.argb.assign(std::size_t(to.width) * to.height, 0xDEADBEEF);
    ShrinkArgb(from.argb.data(), from.width, from.height, from.width, to.argb.data(), to.width, to.height, to.width);
    return to;
}

int Channel(std::uint32_t argb, int shift) {
    return int(argb >> shift & 255);
}

} // namespace

TEST(Shrink, SizesKeepTheProportionsAndNeverGrow) {
    const struct {
        const char* name;
        int width, height, largestHeight, expectedWidth, expectedHeight;
    } cases[] = {
        {"a token sheet for a 1280 x 720 display", 2560, 256, 96, 960, 96},
        {"a token sheet for a 3840 x 2160 display", 2560, 256, 256, 2560, 256},
        {"an icon sheet for 640 x 360", 512, 256, 64, 128, 64},
        {"no larger than asked: kept", 512, 256, 512, 512, 256},
        {"0: kept", 300, 400, 0, 300, 400},
        {"a width rounded to the nearest pixel", 300, 400, 100, 75, 100},
        {"a width never 0", 3, 400, 1, 1, 1},
    };
    for (const auto& c : cases) {
        int width = 0, height = 0;
        ShrunkSize(c.width, c.height, c.largestHeight, width, height);
        EXPECT_EQ(width, c.expectedWidth) << c.name;
        EXPECT_EQ(height, c.expectedHeight) << c.name;
    }
}

TEST(Shrink, AFlatColourStaysThatColourAtAnyRatio) {
    for (const std::uint32_t colour : {0xFFC02010u, 0x80336699u, 0x00000000u})
        for (int largestHeight : {96, 64, 37, 1}) {
            const Picture shrunk = Shrunk(Make(2 * 128, 128, [&](int, int) { return colour; }), largestHeight);
            for (std::uint32_t pixel : shrunk.argb)
                ASSERT_EQ(pixel, colour) << std::hex << colour << " to " << std::dec << largestHeight;
        }
}

TEST(Shrink, ATransparentBorderMakesAnOpaqueEdgeClearerNotDarker) {
    // Inputs: an 8 x 8 red square, opaque inside a transparent black border one pixel wide, halved.
    // Expected: the edge's pixels, each half border, stay pure red at half the alpha, the corner's (three
    // quarters border) at a quarter; the inside stays opaque red. Averaging the channels as they are would
    // have darkened the edge's red to 128 and the corner's to 64.
    const Picture tile = Make(8, 8, [](int x, int y) {
        const bool border = x == 0 || y == 0 || x == 7 || y == 7;
        return border ? 0x00000000u : 0xFFFF0000u;
    });
    const Picture shrunk = Shrunk(tile, 4);
    ASSERT_EQ(shrunk.width, 4);
    const std::uint32_t edge = shrunk.argb[1], corner = shrunk.argb[0], inside = shrunk.argb[1 * 4 + 1];
    EXPECT_EQ(Channel(edge, 16), 255);
    EXPECT_EQ(Channel(edge, 8), 0);
    EXPECT_EQ(Channel(edge, 24), 128); // 2 of the 4 pixels opaque: 127.5 rounded
    EXPECT_EQ(Channel(corner, 16), 255);
    EXPECT_EQ(Channel(corner, 24), 64); // 1 of 4
    EXPECT_EQ(inside, 0xFFFF0000u);
}

TEST(Shrink, HalvingAnAlternatingPatternAveragesIt) {
    // Inputs: black and white columns (then rows, then checks), and opaque white beside transparent pixels,
    // halved. Expected: every pixel is the pair's mean, grey 128 (127.5 rounded), or white at half alpha.
    const struct {
        const char* name;
        std::uint32_t (*pixel)(int x, int y);
        std::uint32_t expected;
    } cases[] = {
        {"columns", [](int x, int) { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; }, 0xFF808080u},
        {"rows", [](int, int y) { return y % 2 ? 0xFFFFFFFFu : 0xFF000000u; }, 0xFF808080u},
        {"checks", [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; }, 0xFF808080u},
        {"white and clear", [](int x, int) { return x % 2 ? 0xFFFFFFFFu : 0x00000000u; }, 0x80FFFFFFu},
    };
    for (const auto& c : cases) {
        const Picture shrunk = Shrunk(Make(16, 8, c.pixel), 4);
        ASSERT_EQ(shrunk.width, 8) << c.name;
        for (std::uint32_t pixel : shrunk.argb) ASSERT_EQ(pixel, c.expected) << c.name << std::hex << " " << pixel;
    }
}

TEST(Shrink, AThirdOfTheWayAreaWeightsTheSharedPixel) {
    // Inputs: a row of 3 pixels, 0, 90, 180 grey, shrunk to 2 (from 3 x 3 to 2 x 2). Expected: each new
    // pixel covers 1.5 old ones: (0 + 45) / 1.5 = 30 and (45 + 180) / 1.5 = 150.
    const Picture shrunk = Shrunk(Make(3, 3, [](int x, int) { return 0xFF000000u | std::uint32_t(90 * x) * 0x010101u; }), 2);
    ASSERT_EQ(shrunk.width, 2);
    EXPECT_EQ(shrunk.argb[0], 0xFF1E1E1Eu);
    EXPECT_EQ(shrunk.argb[1], 0xFF969696u);
}
