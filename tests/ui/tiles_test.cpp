// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tiles cut from sheets of any resolution: the tile's side is read from the sheet, so a sheet rendered at a
// larger size still gives each tile whole, and a missing sheet draws nothing.
#include "ui/tiles.h"

#include "platform/frame_probe.h"

#include <gtest/gtest.h>

namespace {

constexpr int Window = 200;
constexpr std::uint32_t TileColours[3] = {0xFFC02010, 0xFF10C040, 0xFF2040D0};

// A sheet of three tiles of the given side, each a solid colour with a white bottom-right quarter, so that a
// wrong cut shows another tile's colour or misses the white quarter.
std::string SheetFile(int side) {
    return WritePng(std::to_string(side) + "-sheet.png", 3 * side, side, [side](int x, int y) {
        return x % side >= side / 2 && y >= side / 2 ? 0xFFFFFFFF : TileColours[x / side];
    });
}

D2BitmapId Sheet(int side) {
    return D2Bitmap(SheetFile(side));
}

Rgba RgbaOf(std::uint32_t argb) {
    return {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255), int(argb >> 24)};
}

// Draws each tile of the sheet 100 pixels square and checks that it shows its colour and its white quarter.
void ExpectEachTileCutWhole(D2BitmapId sheet, const std::string& what) {
    constexpr int Left = 20, Top = 30, Size = 100;
    for (int index = 0; index < 3; ++index) {
        D2BeginFrame(D2WindowTarget, 0);
        PutTile(sheet, index, Left, Top, Size, Size);
        D2EndFrame();
        const FramePixels frame = ReadFrame();
        // Away from the smoothed borders between the colour and the white quarter.
        for (int y = 2; y < Size - 2; y += 3)
            for (int x = 2; x < Size - 2; x += 3) {
                const bool whiteQuarter = x >= Size / 2 && y >= Size / 2;
                if (std::abs(x - Size / 2) < 8 || std::abs(y - Size / 2) < 8) continue;
                const Rgba expected = RgbaOf(whiteQuarter ? 0xFFFFFFFF : TileColours[index]);
                ASSERT_TRUE(Near(frame.at(Left + x, Top + y), expected, 6))
                    << what << ", tile " << index << " at " << x << "," << y << ": "
                    << Describe(frame.at(Left + x, Top + y));
            }
        EXPECT_TRUE(Near(frame.at(Left - 5, Top - 5), {0, 0, 0})) << "nothing outside the tile's square";
        EXPECT_TRUE(Near(frame.at(Left + Size + 5, Top + Size + 5), {0, 0, 0}));
    }
}

TEST(Tiles, EachTileIsCutWholeWhateverTheSheetsResolution) {
    OpenTestWindow(Window, Window);
    for (int side : {8, 64, 256}) {
        const D2BitmapId sheet = Sheet(side);
        ASSERT_NE(sheet, 0);
        EXPECT_EQ(TileSide(sheet), side);
        ExpectEachTileCutWhole(sheet, "side " + std::to_string(side));
        D2FreeBitmap(sheet);
    }
}

TEST(Tiles, ASheetLoadedAtASmallerSideIsShrunkToItAndNeverEnlarged) {
    // Inputs: sheets of 256- and 16-pixel tiles loaded at most 64 pixels high (a small display's need).
    // Expected: the first's tiles are 64 pixels, each still cut whole with its colours; the second keeps 16.
    OpenTestWindow(Window, Window);
    const D2BitmapId large = D2Bitmap(SheetFile(256), 64);
    ASSERT_NE(large, 0);
    EXPECT_EQ(TileSide(large), 64);
    double width = 0, height = 0;
    D2BitmapSize(large, true, width, height);
    EXPECT_EQ(width, 3 * 64);
    ExpectEachTileCutWhole(large, "256 shrunk to 64");
    const D2BitmapId small = D2Bitmap(SheetFile(16), 64);
    EXPECT_EQ(TileSide(small), 16);
    ExpectEachTileCutWhole(small, "16 kept");
    D2FreeBitmap(large);
    D2FreeBitmap(small);
}

TEST(Tiles, HalfOpacityAndAMissingSheet) {
    OpenTestWindow(Window, Window);
    const D2BitmapId sheet = Sheet(16);
    D2BeginFrame(D2WindowTarget, 0);
    PutTile(sheet, 2, 0, 0, 50, 50, 0.5);
    PutTile(0, 1, 100, 100, 50, 50);
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    EXPECT_TRUE(Near(frame.at(12, 12), {0x10, 0x20, 0x68}, 4)) << Describe(frame.at(12, 12));
    EXPECT_EQ(TileSide(0), 0);
    EXPECT_TRUE(Near(frame.at(125, 125), {0, 0, 0})) << "a missing sheet draws nothing";
    D2FreeBitmap(sheet);
}

} // namespace
