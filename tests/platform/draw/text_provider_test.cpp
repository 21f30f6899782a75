// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text drawing reaches drawing only through the provider it registers as the program starts: a text drawn
// after start-up shows its pixels, in a recorded frame and drawn at once; without a provider drawing passes
// texts over silently and draws all the rest.
#include "platform/draw_shared.h"
#include "platform/text.h"

#include "platform/frame_probe.h"

#include <gtest/gtest.h>

namespace {

constexpr int Width = 200, Height = 80;

// How many pixels of the frame's rows above the white bar are lit.
long LitAboveTheBar(const FramePixels& frame) {
    long lit = 0;
    for (int y = 0; y < Height - 10; ++y)
        for (int x = 0; x < Width; ++x) lit += frame.at(x, y).r > 60 ? 1 : 0;
    return lit;
}

// A frame of a text, a text clipped by its box, and a white bar along the bottom, rasterised whole: its
// record is the same each time, so that it would otherwise stand as the window shows it.
FramePixels FrameWithTexts() {
    DrawWindowExposed();
    D2BeginFrame(D2WindowTarget, 0);
    D2Text(10, 10, "Glimmerflask", D2Brush(0xFFFFFFFF));
    D2DrawText(10, 40, 60, 60, "Cut by its box", TextMiddle, D2Brush(0xFFFFFF80));
    D2DefLine(0);
    D2PBox(0, Height - 10, Width, Height, D2Brush(0xFFFFFFFF));
    D2EndFrame();
    return ReadFrame();
}

TEST(TextProvider, TextsReachDrawingThroughTheProviderAndWithoutOneAreSkipped) {
    OpenTestWindow(Width, Height);
    D2ResizeRT(D2WindowTarget, Width, Height);
    D2SetFont(D2Font("arial", 20, 400, false, 5));

    const FramePixels registered = FrameWithTexts();
    ASSERT_GT(LitAboveTheBar(registered), 50) << "the texts show";
    EXPECT_EQ(registered.at(100, Height - 5).r, 255);

    const DrawTextProvider provider = DrawSetTextProvider({});
    ASSERT_NE(provider.picture, nullptr) << "text drawing registered its provider as the program started";
    const FramePixels none = FrameWithTexts();
    EXPECT_EQ(LitAboveTheBar(none), 0) << "no text drawn";
    EXPECT_EQ(none.at(100, Height - 5).r, 255) << "what follows the texts is drawn";
    // Drawn at once, outside a recorded frame, a text is passed over as well.
    D2Text(10, 10, "Glimmerflask", D2Brush(0xFFFFFFFF));
    EXPECT_EQ(LitAboveTheBar(ReadFrame()), 0);

    DrawSetTextProvider(provider);
    const FramePixels again = FrameWithTexts();
    EXPECT_EQ(again.argb, registered.argb) << "the same pixels as before the provider was taken away";
}

} // namespace
