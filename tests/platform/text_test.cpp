// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text: measuring (blanks, empty texts, line ends, UTF-8), the fixed-width console face, layout in a box
// with clipping and centring, gradient text and the rendered-text cache.
#include "platform/draw_probe.h"
#include "platform/text.h"
#include "platform/text_probe.h"

#include "frame_probe.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Measures and draws texts in a 300 x 120 window, then judges them by their measured sizes, by the
// pixels read back after the frame has ended, or by running counts of renders and measurements.
// Measuring and drawing both use the font last given to D2SetFont, so the fixture selects one
// before each test and tests that need another select it themselves. The counts are never reset
// here, so the tests compare them before and after a step. In the cache tests the order of the
// frames matters, as each step relies on what earlier ones left cached.
constexpr int Width = 300, Height = 120;

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        OpenTestWindow(Width, Height);
        D2ResizeRT(D2WindowTarget, Width, Height);
        D2SetFont(D2Font("arial", 20, 400, false, 5));
    }
};

// The result depends on the font selected at the time of the call, so widths are comparable only
// when measured under the same font.
double WidthOf(const std::string& text) {
    double w = 0, h = 0;
    D2TextSize(text, w, h);
    return w;
}

double HeightOf(const std::string& text) {
    double w = 0, h = 0;
    D2TextSize(text, w, h);
    return h;
}

// Bounds of the pixels brighter than the threshold in any channel; empty (right < left) when none.
struct Lit {
    // The starting bounds lie beyond any frame, so the first lit pixel sets all four: one at (5,
    // 7) gives left and right 5, top and bottom 7. The bounds are inclusive.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    long count = 0;
};

Lit LitPixels(const FramePixels& frame, int threshold = 60) {
    Lit lit;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Rgba c = frame.at(x, y);
            // The brightest channel decides, so pure blue counts as much as white, while the
            // faintest smoothed edges of glyphs are left out.
            if (std::max({c.r, c.g, c.b}) < threshold) continue;
            lit.left = std::min(lit.left, x), lit.right = std::max(lit.right, x);
            lit.top = std::min(lit.top, y), lit.bottom = std::max(lit.bottom, y);
            ++lit.count;
        }
    return lit;
}

TEST_F(Text, MeasuringCountsBlanksAndLines) {
    // The expected sizes are built from these measurements instead of fixed pixel numbers, so the
    // table holds for whichever font file is loaded.
    const double space = WidthOf(" "), ab = WidthOf("ab"), line = HeightOf("ab");
    ASSERT_GT(space, 0);
    ASSERT_GT(line, 0);
    struct Case {
        const char* name;
        std::string text;
        double width, height;
    };
    const Case cases[] = {
        {"trailing blanks", "ab  ", ab + 2 * space, line},
        {"leading blanks", "  ab", ab + 2 * space, line},
        {"only blanks", "   ", 3 * space, line},
        {"empty text: no width, one line high", "", 0, line},
        {"CR LF is one line break", "ab\r\nab", ab, HeightOf("ab\nab")},
        {"a lone CR breaks the line too", "ab\rab", ab, HeightOf("ab\nab")},
    };
    for (const Case& c : cases) {
        // Starting at -1 exposes an output that was never written; starting at 0 would hide that
        // for the empty text, whose width is 0.
        double w = -1, h = -1;
        D2TextSize(c.text, w, h);
        EXPECT_DOUBLE_EQ(w, c.width) << c.name;
        EXPECT_DOUBLE_EQ(h, c.height) << c.name;
    }
    // The two CR rows are compared with the LF text, so they would also pass if no break worked at
    // all. These bounds show that LF really adds a line.
    EXPECT_GT(HeightOf("ab\nab"), 1.5 * line);
    EXPECT_LT(HeightOf("ab\nab"), 2.5 * line);
}

TEST_F(Text, GameTextsAreUtf8) {
    // "é" is the two bytes 0xC3 0xA9, one glyph; read as Latin-1 and converted again, "Ã©", it would be two.
    EXPECT_GT(WidthOf("é"), 0);
    EXPECT_LT(WidthOf("é"), WidthOf("Ã©"));
    // Swapping one letter must change the width by exactly the difference between the two letters,
    // so the two bytes of é add no second glyph.
    EXPECT_DOUBLE_EQ(WidthOf("café"), WidthOf("cafe") - WidthOf("e") + WidthOf("é"));
    EXPECT_GT(WidthOf("Παιχνίδι"), WidthOf("Π")) << "a script outside Latin-1";
}

TEST_F(Text, FontsAreOpenedOncePerFaceAndWholePixelSize) {
    // These are the values the fixture already asked for. 20.2 rounds to 20 and gives the same
    // font, while 21 or the changed flag gives another.
    const D2FontId font = D2Font("arial", 20, 400, false, 5);
    EXPECT_NE(font, 0);
    EXPECT_EQ(D2Font("Arial", 20.2, 400, false, 5), font) << "face names ignore case, sizes round";
    EXPECT_NE(D2Font("arial", 21, 400, false, 5), font);
    EXPECT_NE(D2Font("arial", 20, 400, true, 5), font);
}

TEST_F(Text, TheConsoleFaceIsFixedWidthAndArialIsNot) {
    for (double size : {16.0, 20.0}) {
        D2SetFont(D2Font("lucida Console", size, 400, false, 5));
        // Ended by a blank, so that only advances count (a last glyph's ink may reach past its advance).
        EXPECT_DOUBLE_EQ(WidthOf("iiiiiiiiii "), WidthOf("WWWWWWWWWW ")) << size;
        // The text has 17 characters, blanks included, so a digit, a hyphen and letters must each
        // advance as far as a blank.
        EXPECT_DOUBLE_EQ(WidthOf(" 1 - Player      "), 17 * WidthOf(" ")) << size;
    }
    D2SetFont(D2Font("arial", 20, 400, false, 5));
    EXPECT_LT(WidthOf("iiiiiiiiii "), WidthOf("WWWWWWWWWW "));
}

TEST_F(Text, BoxedTextIsCentredAndClipped) {
    struct Case {
        const char* name;
        double left, top, right, bottom;
        int flags;
        bool centredAcross, centredDown;
    };
    // The last box is only 30 x 20, too small for the text, yet what remains visible must still
    // lie around its centre at (115, 50).
    const Case cases[] = {
        {"centred both ways", 20, 10, 280, 110, TextCentre | TextMiddle, true, true},
        {"top left", 20, 10, 280, 110, 0, false, false},
        {"justified single line: left", 20, 10, 280, 110, TextJustify, false, false},
        {"clipped to a narrow box", 100, 40, 130, 60, TextCentre | TextMiddle, true, true},
    };
    for (const Case& c : cases) {
        D2BeginFrame(D2WindowTarget, 0);
        D2DrawText(c.left, c.top, c.right, c.bottom, "Quit ? MMMM", c.flags, D2Brush(0xFFFFFF));
        D2EndFrame();
        const Lit lit = LitPixels(ReadFrame());
        // Without lit pixels the four bounds checks below would pass on the starting values, so
        // there must be ink before they mean anything.
        ASSERT_GT(lit.count, 20) << c.name;
        EXPECT_GE(lit.left, c.left) << c.name;
        EXPECT_GE(lit.top, c.top) << c.name;
        EXPECT_LT(lit.right, c.right) << c.name;
        EXPECT_LT(lit.bottom, c.bottom) << c.name;
        // The added 1 turns the inclusive last pixel into an outer edge: pixels 100 to 129 span
        // 100 to 130, with their centre at 115.
        const double across = (lit.left + lit.right + 1) / 2.0, down = (lit.top + lit.bottom + 1) / 2.0;
        if (c.centredAcross)
            EXPECT_NEAR(across, (c.left + c.right) / 2, 3) << c.name;
        else
            EXPECT_LT(lit.left, c.left + 4) << c.name;
        // The tolerances are wider downwards because the ink does not fill the height of a line
        // evenly.
        if (c.centredDown)
            EXPECT_NEAR(down, (c.top + c.bottom) / 2, 5) << c.name;
        else
            EXPECT_LT(lit.top, c.top + 10) << c.name;
    }
}

TEST_F(Text, TheFrameKeepsItsTextsBoxesAndABoxOfTheMeasuredSizeCutsNothing) {
    // Inputs: texts laid out in boxes exactly their measured size, at whole and fractional positions, one
    // line and two, left and centred; then one in a box too narrow. Expected: each recorded where it is drawn,
    // as tall as it measures and uncut, the last one cut.
    struct Case {
        const char* name;
        std::string text;
        double left, top;
        int flags;
    };
    const Case cases[] = {
        {"one line, whole pixels", "Quit ?", 10, 10, 0},
        {"one line centred, fractional pixels", "SCORE 0", 40.3, 20.6, TextCentre | TextMiddle},
        {"two lines centred", "DEMONSTRATION\r\nPress [Escape]", 100.5, 30.25, TextCentre | TextMiddle},
    };
    D2BeginFrame(D2WindowTarget, 0);
    for (const Case& c : cases) {
        double w = 0, h = 0;
        D2TextSize(c.text, w, h);
        D2DrawText(c.left, c.top, c.left + w, c.top + h, c.text, c.flags, D2Brush(0xFFFFFF));
    }
    // A single word has no blank to break at and cannot fit into 20 pixels at this size, so it has
    // to be cut.
    D2DrawText(10, 80, 30, 100, "MMMM", 0, D2Brush(0xFFFFFF));
    D2EndFrame();
    const std::vector<D2TextBox>& texts = D2LastFrameTexts();
    // The records come in drawing order, one per text, which lets the loop match them to the cases
    // by index. A wrong count must stop the test before the vector is indexed.
    ASSERT_EQ(texts.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        double w = 0, h = 0;
        D2TextSize(c.text, w, h);
        EXPECT_EQ(texts[i].text, c.text) << c.name;
        // Half a pixel leaves room for rounding to whole pixels, such as 20.6 drawn at 21, while
        // the height must agree exactly.
        EXPECT_NEAR(texts[i].top, c.top, 0.5) << c.name;
        EXPECT_EQ(texts[i].bottom - texts[i].top, h) << c.name;
        EXPECT_FALSE(texts[i].clipped) << c.name;
    }
    EXPECT_TRUE(texts.back().clipped);
}

TEST_F(Text, AClippedBoxInsideAClipKeepsToBothAndGivesTheOuterClipBack) {
    D2BeginFrame(D2WindowTarget, 0);
    // The outer clip ends at 115 and the text's box at 130, so only columns 100 to 114 may show
    // text.
    D2ClipTo(0, 0, 115, Height);
    D2DrawText(100, 40, 130, 60, "Quit ? MMMM", TextCentre | TextMiddle,
               D2Brush(0xFFFFFF)); // overflows its box
    D2DefLine(0);
    // This box tells which clip is in force after the text. If the text's clip had stayed, column
    // 50 would be dark; if the outer clip had been lost, column 200 would be white.
    D2PBox(0, 100, Width, Height, D2Brush(0xFFFFFF));
    D2EndFrame();
    FramePixels frame = ReadFrame();
    FramePixels above = frame; // the rows above the white box
    // Rows are stored from the top down, so shortening the array drops the white box, which would
    // otherwise widen the bounds found for the text.
    above.height = 100;
    above.argb.resize(std::size_t(above.width) * above.height);
    const Lit text = LitPixels(above);
    ASSERT_GT(text.count, 5) << "some of the text shows";
    EXPECT_GE(text.left, 100);
    EXPECT_LT(text.right, 115) << "the outer clip cuts the text's box";
    EXPECT_GE(text.top, 40);
    EXPECT_LT(text.bottom, 60);
    EXPECT_EQ(frame.at(200, 110).r, 0) << "the box after the text is still clipped";
    EXPECT_EQ(frame.at(50, 110).r, 255);
}

TEST_F(Text, ATrailingLineBreakDrawsNothing) {
    Lit lit[2];
    for (int i = 0; i < 2; ++i) {
        D2BeginFrame(D2WindowTarget, 0);
        D2Text(10, 10, i == 0 ? "ab" : "ab\r\n", D2Brush(0xFFFFFF));
        D2EndFrame();
        lit[i] = LitPixels(ReadFrame());
    }
    EXPECT_GT(lit[0].count, 10);
    // Equal counts and right edges show that the line break left no glyph of its own, such as a
    // box for the CR.
    EXPECT_EQ(lit[1].count, lit[0].count);
    EXPECT_EQ(lit[1].right, lit[0].right);
}

TEST_F(Text, LongTextsWrapAtTheBoxWidth) {
    D2BeginFrame(D2WindowTarget, 0);
    // The box is 100 pixels wide but as high as the frame, so only its width forces a break.
    D2DrawText(10, 0, 110, Height, "The symbols merge only in the vial.", 0, D2Brush(0xFFFFFF));
    D2EndFrame();
    const Lit lit = LitPixels(ReadFrame());
    EXPECT_LT(lit.right, 110);
    EXPECT_GT(lit.bottom - lit.top, 1.5 * HeightOf("T")) << "the text took more than one line";
}

TEST_F(Text, TintsAndGradientsColourTheText) {
    D2SetFont(D2Font("arial", 40, 400, false, 5));
    const double h = HeightOf("MMMM");
    ASSERT_LT(2 * h, Height);
    // Both stops have full red and no blue, so red tells how fully a pixel is covered and green
    // alone tells how far down the gradient it lies.
    const D2GradientStop redToYellow[2] = {{0.0, 0xFF0000}, {1.0, 0xFFFF00}};
    D2BeginFrame(D2WindowTarget, 0);
    // The gradient runs straight down from 0 to h, the height of this one line; the second text
    // starts where it ends.
    D2Text(10, 0, "MMMM", D2GradientBrush(redToYellow, 2, 0, 0, 0, h, 1));
    D2Text(10, h, "MMMM", D2Brush(D2Argb(255, 0, 255, 0)));
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    // The gradient text: fully lit pixels are red with more green further down.
    int firstRow = -1, lastRow = -1, topGreen = 0, bottomGreen = 0;
    for (int y = 0; y < int(h); ++y)
        for (int x = 0; x < Width; ++x) {
            const Rgba c = frame.at(x, y);
            // Skips the background and the smoothed edges, whose green is mixed with the black
            // behind them and would read too low.
            if (c.r < 250) continue;
            // Takes the green of the first fully lit pixel in the topmost such row; the next line
            // does the same for the lowest row.
            if (firstRow < 0) firstRow = y, topGreen = c.g;
            if (y > lastRow) lastRow = y, bottomGreen = c.g;
            EXPECT_EQ(c.b, 0);
        }
    ASSERT_GT(lastRow, firstRow + 10);
    EXPECT_LT(topGreen, 110) << "reddish at the top";
    EXPECT_GT(bottomGreen, 170) << "yellowish at the foot";
    // The tinted text: green only.
    long green = 0;
    // Starts one row below the line boundary, so that no red from the gradient text is counted
    // against the tint.
    for (int y = int(h) + 1; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const Rgba c = frame.at(x, y);
            EXPECT_EQ(c.r, 0);
            EXPECT_EQ(c.b, 0);
            green += c.g > 250;
        }
    EXPECT_GT(green, 50);
}

// Texts blended only where they hold ink leave every pixel as the whole text blended does: over a background
// of random colours, for texts with wide gaps, several centred lines, a box that cuts the text, a faded tint
// and a text reaching past the frame's edge.
TEST_F(Text, BlendingOnlyTheInkLeavesTheSamePixelsAsTheWholeText) {
    std::uint32_t seed = 12345;
    // The seed is captured by reference and carries on from pixel to pixel, wrapping at 32 bits.
    // The shift drops its low bits, which repeat quickly in such a generator, and leaves 24 bits
    // of colour under a full alpha.
    const D2BitmapId noise = D2Bitmap(WritePng("noise.png", Width, Height, [&seed](int, int) {
        seed = seed * 1664525 + 1013904223;
        return 0xFF000000 | (seed >> 8);
    }));
    ASSERT_NE(noise, 0);
    auto draw = [noise](bool inkOnly) {
        D2SetTextInkOnly(inkOnly);
        D2BeginFrame(D2WindowTarget, 0);
        D2Put(0, 0, noise, Width, Height, 1);
        D2SetFont(D2Font("lucida Console", 16, 400, false, 5));
        D2Text(3, 2, "4TH    ALICE          12345", D2Brush(0xFFFF00));
        D2SetFont(D2Font("arial", 14, 400, false, 5));
        D2DrawText(0, 20, Width, 80, "A long first line of the rules\r\nshort\r\n\r\nand a last one",
                   TextCentre, D2Brush(0xF0F8FF));
        D2DrawText(10, 82, 60, 95, "cut by its box", 0, D2Brush(D2Argb(128, 255, 80, 80)));
        D2Text(Width - 40, Height - 12, "past the edge", D2Brush(0xFFFFFF));
        D2EndFrame();
        return ReadFrame();
    };
    // With skipping on, the second frame could keep the first one's pixels, and the comparison
    // would prove nothing. Skipping is turned on again afterwards because the setting outlasts the
    // two frames.
    D2SetFrameSkipping(false); // the two frames' records are the same
    const FramePixels whole = draw(false), inked = draw(true);
    D2SetFrameSkipping(true);
    ASSERT_EQ(whole.argb.size(), std::size_t(Width * Height));
    EXPECT_TRUE(whole.argb == inked.argb);
    // Draws the background alone, to rule out that the two frames were equal merely because
    // neither showed any text.
    D2BeginFrame(D2WindowTarget, 0);
    D2Put(0, 0, noise, Width, Height, 1);
    D2EndFrame();
    EXPECT_FALSE(ReadFrame().argb == inked.argb) << "the texts were drawn";
    D2FreeBitmap(noise);
}

TEST_F(Text, SteadyFramesRenderNoTextAgain) {
    auto frame = [](const std::string& text, std::uint32_t colour, double right) {
        D2BeginFrame(D2WindowTarget, 0);
        D2Text(5, 5, "SCORE 1025", D2Brush(colour));
        D2DrawText(5, 40, right, 100, text, TextCentre, D2Brush(colour));
        D2EndFrame();
    };
    frame("Leave the game ?", 0xFFFFFF, 200);
    // Read after a complete frame, so both texts are already cached and any later rise comes from
    // a change in the calls.
    const long afterFirst = D2TextRenders();
    frame("Leave the game ?", 0xFF0000, 200);
    frame("Leave the game ?", D2Argb(30, 0, 0, 255), 200);
    EXPECT_EQ(D2TextRenders(), afterFirst) << "colour and alpha are tints of the cached texture";
    frame("Leave the game ?", 0xFFFFFF, 250);
    EXPECT_EQ(D2TextRenders(), afterFirst) << "a text that fits its box breaks at its line ends in any width";
    // This box is 75 pixels wide, where the earlier ones had 195 and 245. The wrapped layout is a
    // rendering of its own, while the score text is still reused, hence exactly one more.
    frame("Leave the game ?", 0xFFFFFF, 80);
    EXPECT_EQ(D2TextRenders(), afterFirst + 1) << "a box narrower than the text wraps it anew";
    frame("Quit ?", 0xFFFFFF, 250);
    EXPECT_EQ(D2TextRenders(), afterFirst + 2);
}

TEST_F(Text, TextsNotDrawnForAWhileAreRenderedAnew) {
    auto frame = [](const std::string& text) {
        D2BeginFrame(D2WindowTarget, 0);
        D2Text(5, 5, "SCORE 1025", D2Brush(0xFFFFFF));
        if (!text.empty()) D2Text(5, 40, text, D2Brush(0xFFFFFF));
        D2EndFrame();
    };
    frame("SCORE 1030");
    const long afterFirst = D2TextRenders();
    // Frames without the second text let it age while the score goes on being drawn. Half the idle
    // time must not drop it, and drawing it again starts its wait anew.
    for (long i = 0; i < TextIdleFrames / 2; ++i) frame("");
    frame("SCORE 1030");
    EXPECT_EQ(D2TextRenders(), afterFirst) << "drawn again within the idle time";
    // Twice the idle time is well past the limit. The count stays level here because the score is
    // in use in every frame; only asking for the dropped text raises it.
    for (long i = 0; i < 2 * TextIdleFrames; ++i) frame("");
    EXPECT_EQ(D2TextRenders(), afterFirst) << "a text drawn every frame stays";
    frame("SCORE 1030");
    EXPECT_EQ(D2TextRenders(), afterFirst + 1) << "a text not drawn for longer was dropped";
}

TEST_F(Text, ATextMeasuredAgainIsNotShapedAgainUnlessItsTextFontOrSizeChanged) {
    const D2FontId arial = D2Font("arial", 20, 400, false, 5), larger = D2Font("arial", 30, 400, false, 5),
                   console = D2Font("lucida console", 20, 400, false, 5);
    struct Row {
        const char* what;
        D2FontId font;
        std::string text;
        bool shapedAnew;
    };
    // The order matters, since each row relies on the sizes measured before it. The last two rows
    // return to earlier fonts and must find their sizes still kept, so selecting another font may
    // not empty the store.
    const Row rows[] = {
        {"first measured", arial, "SCORE 1025", true},
        {"the same again", arial, "SCORE 1025", false},
        {"another text", arial, "SCORE 1030", true},
        {"a larger size", larger, "SCORE 1025", true},
        {"another face", console, "SCORE 1025", true},
        {"the first again", arial, "SCORE 1025", false},
        {"the larger again", larger, "SCORE 1025", false},
    };
    double firstWidth = 0, firstHeight = 0;
    for (const Row& row : rows) {
        D2SetFont(row.font);
        const long before = D2TextMeasures();
        double width = 0, height = 0;
        D2TextSize(row.text, width, height);
        EXPECT_EQ(D2TextMeasures() - before, row.shapedAnew ? 1 : 0) << row.what;
        const bool first = row.font == arial && row.text == "SCORE 1025";
        // A width of 0 means that nothing has been recorded yet, which works because this text
        // cannot measure 0. The later row for the same text is then held to the first result.
        if (first && firstWidth == 0) firstWidth = width, firstHeight = height;
        if (first) {
            EXPECT_EQ(width, firstWidth) << row.what;
            EXPECT_EQ(height, firstHeight) << row.what;
        }
        if (row.font == larger) {
            EXPECT_GT(width, firstWidth) << row.what;
        }
    }
    D2SetFont(arial);
    const long beforeBoxes = D2TextMeasures();
    for (int frame = 0; frame < 3; ++frame) {
        D2BeginFrame(D2WindowTarget, 0);
        D2DrawText(5, 40, 200, 100, "Leave the game ?", TextCentre, D2Brush(0xFFFFFF));
        D2EndFrame();
    }
    EXPECT_EQ(D2TextMeasures() - beforeBoxes, 1) << "a boxed text is measured for its wrapping once";
    // Empty frames are enough to age the kept sizes, as idle time is counted in frames and not in
    // texts drawn. Measuring anew must then give the same width as at first.
    for (long frame = 0; frame <= 2 * TextIdleFrames; ++frame) {
        D2BeginFrame(D2WindowTarget, 0);
        D2EndFrame();
    }
    const long beforeIdle = D2TextMeasures();
    EXPECT_EQ(WidthOf("SCORE 1025"), firstWidth);
    EXPECT_EQ(D2TextMeasures() - beforeIdle, 1) << "a size not asked for a while is forgotten";
}

TEST_F(Text, TheCacheForgetsTheLeastRecentlyUsedTexts) {
    D2BeginFrame(D2WindowTarget, 0);
    D2Text(0, 0, "first", D2Brush(0xFFFFFF));
    // All 2000 texts differ and belong to a single frame, so what drops the first one is the
    // number of texts and not idle time. The count is read in the middle of the frame, so it must
    // already rise when D2Text is called.
    for (int i = 0; i < 2000; ++i) D2Text(0, 0, "text " + std::to_string(i), D2Brush(0xFFFFFF));
    const long before = D2TextRenders();
    D2Text(0, 0, "text 1999", D2Brush(0xFFFFFF));
    EXPECT_EQ(D2TextRenders(), before) << "a recent text is still cached";
    D2Text(0, 0, "first", D2Brush(0xFFFFFF));
    EXPECT_EQ(D2TextRenders(), before + 1) << "the oldest text was evicted";
    D2EndFrame();
}

}  // namespace
