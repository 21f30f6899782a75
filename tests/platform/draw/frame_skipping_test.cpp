// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Frame records: a frame whose drawing equals the last presented frame's is neither rasterised nor presented;
// one that differs in any call, argument, picture or text is, and shows the same pixels as a frame drawn with
// skipping off. A frame that begins with the very ops whose pixels were kept from an earlier frame starts
// from them, with the same pixels as a frame drawn whole.
#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/draw_shared.h"
#include "platform/internal.h"
#include "platform/text.h"

#include "platform/frame_probe.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int Width = 200, Height = 100;
constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF;

// Pictures kept across the tests: a small file bitmap and a target bitmap composed once, blue.
struct Pictures {
    D2BitmapId picture = 0, target = 0, hiddenTarget = 0;
};

Pictures& Kept() {
    static Pictures pictures;
    return pictures;
}

D2BitmapId LoadPicture() {
    return D2Bitmap(WritePng("stripes.png", 8, 4, [](int x, int) { return x % 2 ? Red : Green; }));
}

// One field per kind of drawing call; each table row below changes one of them.
struct Scene {
    double putX = 10, putOpacity = 1;
    int interpolation = -1;
    std::uint32_t boxColour = Red;
    double outline = 1;
    double angle = 30;
    double cornerY = 60;
    std::uint32_t gradientEnd = Blue;
    std::string text = "Score 10";
    double textX = 5;
    std::string boxedText = "Leave the game ?";
    int clipRight = 180;
    bool composeTarget = false; // draws the shown target bitmap anew (blue, as it was)
    bool extraBox = false;
    bool flush = false;
};

void DrawScene(const Scene& scene) {
    const Pictures& kept = Kept();
    D2BeginFrame(D2WindowTarget, 0);
    if (scene.composeTarget && D2DrawInto(kept.target, Blue)) D2SetRT(D2WindowTarget);
    D2Put(scene.putX, 5, kept.picture, 40, 20, scene.putOpacity, 0, 0, 0, 0, scene.interpolation);
    D2DefLine(scene.outline);
    D2PBox(60, 5, 90, 30, D2Brush(scene.boxColour));
    D2DefLine(0);
    if (scene.extraBox) D2PBox(0, 90, 10, 100, D2Brush(Green));
    if (scene.flush) D2Flush();
    D2SetTransform(1, scene.angle, 120, 20);
    const double xs[] = {100, 140, 120}, ys[] = {10, 10, scene.cornerY};
    D2FillGeometry(D2Polygon(3, xs, ys, 0, 0), D2Brush(Green));
    D2SetTransform(0);
    const D2GradientStop stops[] = {{0, Red}, {1, scene.gradientEnd}};
    D2PBox(150, 5, 195, 30, D2GradientBrush(stops, 2, 150, 0, 195, 0, 1));
    D2ClipTo(0, 0, scene.clipRight, Height);
    D2SetFont(D2Font("arial", 14, 400, false, 5));
    D2Text(scene.textX, 40, scene.text, D2Brush(0xFFFFFF));
    D2DrawText(100, 40, 190, 60, scene.boxedText, TextCentre, D2Brush(0xFFFF00));
    D2Put(5, 65, kept.target, 30, 30, 1);
    D2EndFrame();
}

// A frame beginning with two full-window pictures (a start worth keeping), then a box and a text.
struct StartScene {
    bool composeTarget = false; // the first picture's target drawn anew (blue, as it was): a new version
    double putX = 0, putOpacity = 0.6;
    std::uint32_t boxColour = Red;
    std::string text = "Score 10";
    double boxX = 20, boxWidth = 60, boxHeight = 40;
    bool snapshotInMidFrame = false; // taken after the box, drawn over the text's place
};

void DrawStartScene(const StartScene& scene) {
    const Pictures& kept = Kept();
    D2BeginFrame(D2WindowTarget, 0);
    if (scene.composeTarget && D2DrawInto(kept.target, Blue)) D2SetRT(D2WindowTarget);
    D2Put(scene.putX, 0, kept.target, Width, Height, 1);
    D2Put(0, 0, kept.picture, Width, Height, scene.putOpacity);
    D2PBox(scene.boxX, 20, scene.boxX + scene.boxWidth, 20 + scene.boxHeight, D2Brush(scene.boxColour));
    if (scene.snapshotInMidFrame) {
        const D2BitmapId snapshot = D2SnapshotBitmap();
        D2Put(100, 30, snapshot, 40, 20, 1);
        D2FreeBitmap(snapshot);
    }
    D2SetFont(D2Font("arial", 14, 400, false, 5));
    D2Text(100, 40, scene.text, D2Brush(0xFFFFFF));
    D2EndFrame();
}

// A frame beginning with two full-window pictures, then translucent strips across the whole frame: the first
// and last over nothing but the start, one crossed by a picture drawn before it, one overlapping the strip
// before it, one under a text drawn before it, and a narrower one.
struct StripScene {
    std::uint32_t colour = 0x80FF0000;
    double pictureY = 22;
};

void DrawStripScene(const StripScene& scene) {
    const Pictures& kept = Kept();
    D2BeginFrame(D2WindowTarget, 0);
    D2Put(0, 0, kept.target, Width, Height, 1);
    D2Put(0, 0, kept.picture, Width, Height, 0.6);
    D2DefLine(0);
    D2PBox(0, 2.5, Width, 20.7, D2Brush(scene.colour));
    D2Put(10, scene.pictureY, kept.picture, 30, 12, 1);
    D2PBox(-5, 25, Width + 5, 40, D2Brush(0x6000FF00));
    D2PBox(0, 36.4, Width, 52, D2Brush(0x40FFFFFF));
    D2SetFont(D2Font("arial", 12, 400, false, 5));
    D2Text(20, 50, "Strip", D2Brush(0xFFFF00));
    D2PBox(0, 58, Width, 70, D2Brush(0x80202080));
    D2PBox(0, 72, Width - 20, 80, D2Brush(0x90FFFFFF));
    D2PBox(0, 82.3, Width, 99.9, D2Brush(scene.colour));
    D2EndFrame();
}

bool Inside(const D2PixelArea& inner, const D2PixelArea& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool IsWholeFrame(const D2PixelArea& part) {
    return part.left == 0 && part.top == 0 && part.right == Width && part.bottom == Height;
}

class FrameSkipping : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenTestWindow(Width, Height);
        D2ResizeRT(D2WindowTarget, Width, Height);
        D2SetFrameSkipping(true);
        Pictures& kept = Kept();
        if (!kept.picture) {
            kept.picture = LoadPicture();
            kept.target = D2TargetBitmap(16, 16);
            kept.hiddenTarget = D2TargetBitmap(16, 16);
            D2DrawInto(kept.target, Blue);
            D2SetRT(D2WindowTarget);
        }
        ASSERT_NE(kept.picture, 0);
        ASSERT_NE(kept.target, 0);
        DrawScene({});
        DrawScene({}); // the window shows the base scene
    }
    void TearDown() override {
        D2SetFrameSkipping(true);
        D2SetKeptStarts(true);
        D2SetDrawingInParts(true);
    }

    // Draws the scene and says whether it was presented.
    static bool Presents(const std::function<void()>& draw) {
        const long before = D2PresentedFrames();
        draw();
        return D2PresentedFrames() > before;
    }

    // What a frame looks like drawn from scratch, with skipping and kept starts off.
    static FramePixels Fresh(const std::function<void()>& draw) {
        D2SetFrameSkipping(false);
        D2SetKeptStarts(false);
        draw();
        D2SetKeptStarts(true);
        D2SetFrameSkipping(true);
        return ReadFrame();
    }
    static FramePixels Fresh(const Scene& scene) {
        return Fresh([&] { DrawScene(scene); });
    }
};

TEST_F(FrameSkipping, OnlyAFrameThatDiffersIsPresentedAndTheWindowShowsItRight) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool presented;
    };
    const Case cases[] = {
        {"nothing changed", [](Scene&) {}, false},
        {"a bitmap moved by a hundredth of a pixel", [](Scene& s) { s.putX += 0.01; }, true},
        {"a bitmap's opacity", [](Scene& s) { s.putOpacity = 0.5; }, true},
        {"a bitmap's interpolation", [](Scene& s) { s.interpolation = 0; }, true},
        {"a box's colour", [](Scene& s) { s.boxColour = Green; }, true},
        {"the outline width", [](Scene& s) { s.outline = 3; }, true},
        {"the rotation", [](Scene& s) { s.angle = 31; }, true},
        {"a polygon's corner", [](Scene& s) { s.cornerY = 61; }, true},
        {"a gradient's stop", [](Scene& s) { s.gradientEnd = Green; }, true},
        {"a text", [](Scene& s) { s.text = "Score 11"; }, true},
        {"a text's position", [](Scene& s) { s.textX = 6; }, true},
        {"a boxed text", [](Scene& s) { s.boxedText = "Quit ?"; }, true},
        {"the clip", [](Scene& s) { s.clipRight = 170; }, true},
        {"a target bitmap drawn anew, the same", [](Scene& s) { s.composeTarget = true; }, true},
        {"one call more", [](Scene& s) { s.extraBox = true; }, true},
        {"a flush, which changes no pixel", [](Scene& s) { s.flush = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.change(scene);
        EXPECT_EQ(Presents([&] { DrawScene(scene); }), c.presented);
        const FramePixels shown = ReadFrame();
        EXPECT_EQ(ReadWindow(Width, Height), ColoursOf(shown.argb)) << "the window's own pixels show it";
        EXPECT_EQ(shown.argb, Fresh(scene).argb) << "the frame is the scene";
        DrawScene({});
    }
}

TEST_F(FrameSkipping, APictureLoadedAgainIntoTheSameSlotIsANewPicture) {
    Pictures& kept = Kept();
    D2FreeBitmap(kept.picture);
    kept.picture = LoadPicture(); // the same file into the freed slot
    EXPECT_TRUE(Presents([] { DrawScene({}); }));
    EXPECT_FALSE(Presents([] { DrawScene({}); }));
}

TEST_F(FrameSkipping, ABitmapFreedInMidFrameIsDrawnByTheCallsBeforeTheFreeOnly) {
    const D2BitmapId green = D2Bitmap(WritePng("green.png", 4, 4, [](int, int) { return Green; }));
    D2BeginFrame(D2WindowTarget, 0);
    D2Put(0, 0, green, 20, 20, 1);
    D2FreeBitmap(green);
    D2Put(0, 30, green, 20, 20, 1); // freed: draws nothing
    // A bitmap made now must not take the freed slot, which the first call still draws.
    const D2BitmapId blue = D2Bitmap(WritePng("blue.png", 4, 4, [](int, int) { return Blue; }));
    D2Put(0, 60, blue, 20, 20, 1);
    D2EndFrame();
    const FramePixels frame = ReadFrame();
    EXPECT_TRUE(Near(frame.at(10, 10), {0, 255, 0})) << Describe(frame.at(10, 10));
    EXPECT_TRUE(Near(frame.at(10, 40), {0, 0, 0})) << Describe(frame.at(10, 40));
    EXPECT_TRUE(Near(frame.at(10, 70), {0, 0, 255})) << Describe(frame.at(10, 70));
    D2FreeBitmap(blue);
}

TEST_F(FrameSkipping, ATargetDrawnInASkippedFrameIsReadyWhenShown) {
    const Pictures& kept = Kept();
    auto frame = [&](bool compose, bool show) {
        D2BeginFrame(D2WindowTarget, 0);
        D2PBox(0, 0, 20, 20, D2Brush(Green));
        if (compose && D2DrawInto(kept.hiddenTarget, Red)) D2SetRT(D2WindowTarget);
        if (show) D2Put(50, 50, kept.hiddenTarget, 16, 16, 1);
        D2EndFrame();
    };
    frame(false, false);
    EXPECT_FALSE(Presents([&] { frame(true, false); })) << "the frame itself is unchanged";
    EXPECT_TRUE(Presents([&] { frame(false, true); }));
    EXPECT_TRUE(Near(ReadFrame().at(55, 55), {255, 0, 0})) << "composed while its frame was skipped";
}

TEST_F(FrameSkipping, ExposingOrResizingTheWindowPresentsTheFrameAgain) {
    DrawWindowExposed();
    EXPECT_TRUE(Presents([] { DrawScene({}); }));
    EXPECT_TRUE(IsWholeFrame(D2LastPresentedPart()));
    // A frame of another size than the window's pixels is presented by SDL, scaled; the next one of the
    // window's size fills all of them again.
    D2ResizeRT(D2WindowTarget, Width + 10, Height);
    EXPECT_TRUE(Presents([] { DrawScene({}); }));
    D2ResizeRT(D2WindowTarget, Width, Height);
    EXPECT_TRUE(Presents([] { DrawScene({.text = "Score 11"}); }));
    EXPECT_TRUE(IsWholeFrame(D2LastPresentedPart()));
    EXPECT_EQ(ReadWindow(Width, Height), ColoursOf(ReadFrame().argb));
    EXPECT_FALSE(Presents([] { DrawScene({.text = "Score 11"}); }));
}

// SDL makes the window's pixels anew, blank, when the window changes size: the next frame is drawn and shown
// whole, also when the window is back at the frame's size before it.
TEST_F(FrameSkipping, AFrameAfterTheWindowsPixelsWereMadeAnewIsShownWhole) {
    SDL_Window* window = PlatformWindow();
    ASSERT_NE(window, nullptr);
    for (const int wider : {0, 30}) {
        SCOPED_TRACE(wider);
        SDL_SetWindowSize(window, Width + 30, Height);
        SDL_GetWindowSurface(window); // made at that size
        SDL_SetWindowSize(window, Width + wider, Height);
        D2ResizeRT(D2WindowTarget, Width + wider, Height);
        EXPECT_TRUE(Presents([] { DrawScene({.text = "Score 11"}); }));
        const D2PixelArea part = D2LastPresentedPart();
        EXPECT_TRUE(part.left == 0 && part.top == 0 && part.right == Width + wider && part.bottom == Height);
        EXPECT_EQ(ReadWindow(Width + wider, Height), ColoursOf(ReadFrame().argb));
        EXPECT_TRUE(Presents([] { DrawScene({.text = "Score 12"}); }));
        EXPECT_EQ(ReadWindow(Width + wider, Height), ColoursOf(ReadFrame().argb))
            << "and the frames after it";
    }
    SDL_SetWindowSize(window, Width, Height);
    D2ResizeRT(D2WindowTarget, Width, Height);
}

// A presented frame fills the window's pixels anew only where it may differ from the frame before: around
// what the ops that differ between the two frames draw in either (not the same text after a changed box).
// Wherever the change lies, the window then shows the frame drawn whole.
TEST_F(FrameSkipping, PresentingFillsOnlyThePartOfTheWindowThatMayHaveChanged) {
    struct Case {
        const char* change;
        StartScene scene;
        D2PixelArea within, holds; // the part filled lies within the first (the box has an outline of 1)
                                   // and holds the second
    };
    const D2PixelArea whole = {0, 0, Width, Height};
    const Case cases[] = {
        {"the text", {.text = "Score 20"}, {100, 40, Width, Height}, {100, 40, 140, 50}},
        {"the box moved, the same text beside it", {.boxX = 30}, {18, 18, 92, 62}, {20, 20, 90, 60}},
        {"the box's colour", {.boxColour = Blue}, {18, 18, 82, 62}, {20, 20, 80, 60}},
        {"the box moved under the same text", {.boxX = 90}, {18, 18, Width, 62}, {100, 40, 140, 50}},
        {"a picture of the start moved", {.putX = 3}, whole, whole},
        {"a picture of the start drawn anew", {.composeTarget = true}, whole, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        DrawStartScene({});
        DrawStartScene({});
        EXPECT_TRUE(Presents([&] { DrawStartScene(c.scene); }));
        const D2PixelArea part = D2LastPresentedPart();
        EXPECT_TRUE(Inside(part, c.within) && Inside(c.holds, part))
            << part.left << ", " << part.top << " to " << part.right << ", " << part.bottom;
        EXPECT_EQ(ReadWindow(Width, Height), ColoursOf(Fresh([&] { DrawStartScene(c.scene); }).argb));
    }
}

TEST_F(FrameSkipping, WithSkippingOffEveryFrameIsPresented) {
    D2SetFrameSkipping(false);
    EXPECT_TRUE(Presents([] { DrawScene({}); }));
    EXPECT_TRUE(Presents([] { DrawScene({}); }));
}

// The kept start's tests below draw with drawing in parts off: a frame that changes only in small parts
// would be drawn there, not from its kept start.
//
// Two frames that share their start (the box differs) keep it; then a frame that changes one thing starts
// from the kept pixels only when its start is the very same, and shows the pixels of a frame drawn whole.
TEST_F(FrameSkipping, AFrameStartsFromKeptPixelsOnlyWhenItBeginsWithTheKeptOps) {
    D2SetDrawingInParts(false);
    struct Case {
        const char* change;
        StartScene scene;
        bool restored;
    };
    const Case cases[] = {
        {"the box after the start", {.boxColour = Blue}, true},
        {"the text after the start", {.text = "Score 20"}, true},
        {"a picture of the start drawn anew", {.composeTarget = true}, false},
        {"a picture of the start moved", {.putX = 3}, false},
        {"a picture of the start fainter", {.putOpacity = 0.5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        DrawStartScene({.boxColour = Green});
        DrawStartScene({});
        const long restoredBefore = D2KeptStartsRestored();
        EXPECT_TRUE(Presents([&] { DrawStartScene(c.scene); }));
        EXPECT_EQ(D2KeptStartsRestored() > restoredBefore, c.restored);
        const FramePixels shown = ReadFrame();
        EXPECT_TRUE(shown.argb == Fresh([&] { DrawStartScene(c.scene); }).argb);
    }
}

// Frames drawn one after another from the same kept start copy back only where the frame before drew after
// it; a frame partly drawn for a snapshot, or drawing done outside frames, makes the next copy it back whole.
// Each frame is the one drawn whole.
TEST_F(FrameSkipping, FramesFromTheSameKeptStartLeaveNoTraceOfTheFrameBefore) {
    D2SetDrawingInParts(false);
    const StartScene scenes[] = {
        {.boxX = 10},
        {.boxX = 120},
        {.text = "1 2 3 4 5 6 7"},
        {.boxColour = Green, .boxX = 70},
        {.boxX = 100, .snapshotInMidFrame = true},
        {.text = "A", .boxX = 20},
        {.boxX = 140},
    };
    constexpr std::size_t DrawnOutsideAfter = 2; // a box drawn at once, outside frames, after the third frame
    std::vector<std::vector<std::uint32_t>> shown;
    const long restoredBefore = D2KeptStartsRestored();
    for (std::size_t i = 0; i < std::size(scenes); ++i) {
        DrawStartScene(scenes[i]);
        shown.push_back(ReadFrame().argb);
        if (i == DrawnOutsideAfter) D2PBox(150, 70, 190, 95, D2Brush(Green));
    }
    EXPECT_GE(D2KeptStartsRestored() - restoredBefore, long(std::size(scenes)) - 3);
    for (std::size_t i = 0; i < std::size(scenes); ++i)
        EXPECT_TRUE(shown[i] == Fresh([&] { DrawStartScene(scenes[i]); }).argb) << "frame " << i;
}

// Strips over the kept start are blended from its pixels only where nothing after the start drew before them;
// every frame is the one drawn whole, whichever strips move or change colour.
TEST_F(FrameSkipping, StripsOverAKeptStartShowThePixelsOfAFrameDrawnWhole) {
    D2SetDrawingInParts(false);
    const StripScene scenes[] = {{}, {.colour = 0x30FFFF00}, {.colour = 0xC0102040, .pictureY = 30}, {}};
    for (const std::uint32_t colour : {0x20FFFFFFu, 0x20000000u}) DrawStripScene({.colour = colour}); // kept
    for (const StripScene& scene : scenes) {
        const long restoredBefore = D2KeptStartsRestored();
        DrawStripScene(scene);
        EXPECT_GT(D2KeptStartsRestored(), restoredBefore);
        const FramePixels shown = ReadFrame();
        EXPECT_TRUE(shown.argb == Fresh([&] { DrawStripScene(scene); }).argb);
    }
}

// A start is only kept where copying it back saves work: a small picture and a clear are drawn again.
TEST_F(FrameSkipping, AStartOfSmallPicturesIsNotKept) {
    D2SetDrawingInParts(false);
    const long restoredBefore = D2KeptStartsRestored();
    for (std::uint32_t colour : {Red, Green, Blue, Red}) DrawScene({.boxColour = colour});
    EXPECT_EQ(D2KeptStartsRestored(), restoredBefore);
}

// The kept pixels are as large as the frame: unused for two seconds of frames, drawn or skipped unchanged
// (a screen at rest), they are let go, and the start is drawn again when it comes back.
TEST_F(FrameSkipping, AKeptStartUnusedForAWhileIsLetGo) {
    D2SetDrawingInParts(false);
    struct Case {
        int framesBetween;
        bool unchanged; // the frames between skipped, all the same but for the first
        bool restored;
    };
    for (const Case c :
         {Case{100, false, true}, Case{130, false, false}, Case{100, true, true}, Case{130, true, false}}) {
        SCOPED_TRACE(std::to_string(c.framesBetween) + (c.unchanged ? " unchanged" : " drawn"));
        DrawStartScene({.boxColour = Green});
        DrawStartScene({});
        for (int frame = 0; frame < c.framesBetween; ++frame)
            DrawScene({.putX = c.unchanged ? 10.0 : 10.0 + frame % 2});
        const long restoredBefore = D2KeptStartsRestored();
        DrawStartScene({.boxColour = Blue});
        EXPECT_EQ(D2KeptStartsRestored() > restoredBefore, c.restored);
    }
}

TEST_F(FrameSkipping, WithKeptStartsOffNoFrameStartsFromKeptPixels) {
    D2SetKeptStarts(false);
    const long restoredBefore = D2KeptStartsRestored();
    for (std::uint32_t colour : {Red, Green, Blue, Red}) DrawStartScene({.boxColour = colour});
    EXPECT_EQ(D2KeptStartsRestored(), restoredBefore);
}

// A frame that differs from the one presented only in parts holding less than half the frame is drawn there,
// not from the kept start its ops begin with; one that changed in more is drawn from it. Either way it shows
// the frame drawn whole.
TEST_F(FrameSkipping, AFrameChangedInSmallPartsIsDrawnThereRatherThanFromItsKeptStart) {
    struct Case {
        const char* change;
        StartScene scene;
        bool inParts, restored;
    };
    const StartScene large = {
        .boxX = 0, .boxWidth = Width, .boxHeight = 70}; // 74 % of the frame with its edge
    const Case cases[] = {
        {"the box after the start", {.boxColour = Blue}, true, false},
        {"the text after the start", {.text = "Score 20"}, true, false},
        {"the box after the start grown over most of the frame", large, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        DrawStartScene(large);
        DrawStartScene({}); // changed over most of the frame: drawn whole, its start kept
        const long inPartsBefore = D2FramesDrawnInParts(), restoredBefore = D2KeptStartsRestored();
        EXPECT_TRUE(Presents([&] { DrawStartScene(c.scene); }));
        EXPECT_EQ(D2FramesDrawnInParts() > inPartsBefore, c.inParts);
        EXPECT_EQ(D2KeptStartsRestored() > restoredBefore, c.restored);
        const FramePixels shown = ReadFrame();
        EXPECT_EQ(shown.argb, Fresh([&] { DrawStartScene(c.scene); }).argb) << "the frame is the scene";
        EXPECT_EQ(ReadWindow(Width, Height), ColoursOf(shown.argb)) << "the window's own pixels show it";
    }
}

// As the game puts its sky: a target bitmap composed in every frame (in `sky`, with a stripe at `stripeX`)
// and put blown up in two bands left and right of a "board" picture, a text over the left band, a box over
// the board; with `composeAfter`, the sky is drawn into once more, green, after it was put.
struct BandScene {
    std::uint32_t sky = Blue;
    double stripeX = 2;
    bool composeAfter = false;
};

void DrawBandScene(const BandScene& scene) {
    const Pictures& kept = Kept();
    D2BeginFrame(D2WindowTarget, 0);
    if (D2DrawInto(kept.target, scene.sky)) {
        D2PBox(scene.stripeX, 0, scene.stripeX + 3, 16, D2Brush(Red));
        D2SetRT(D2WindowTarget);
    }
    D2Put(0, 0, kept.target, 60, Height, 1, 0, 0, 6, 16);
    D2Put(140, 0, kept.target, 60, Height, 1, 10, 0, 6, 16);
    D2Put(55, 0, kept.picture, 90, Height, 1);
    D2DefLine(0);
    D2PBox(80, 30, 120, 70, D2Brush(0x8000FF00));
    D2SetFont(D2Font("arial", 14, 400, false, 5));
    D2Text(4, 40, "Score 10", D2Brush(0xFFFFFF));
    if (scene.composeAfter && D2DrawInto(kept.target, Green)) D2SetRT(D2WindowTarget);
    D2EndFrame();
}

// A frame whose only change is the sky is rasterised only where the sky's bands reach; what it shows, in the
// frame and in the window, is the frame drawn whole, whatever changed in the sky.
TEST_F(FrameSkipping, AFrameWhoseSkyAloneChangedIsDrawnOnlyWhereTheSkyShows) {
    struct Case {
        const char* change;
        BandScene scene;
    };
    const Case cases[] = {
        {"the sky's colour", {.sky = Green}},
        {"the sky's stripe moved under the text", {.stripeX = 1}},
        {"the sky's stripe moved in the right band", {.stripeX = 11}},
        {"the sky drawn into again after it was put", {.sky = Red, .composeAfter = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        DrawBandScene({});
        DrawBandScene({});
        const long before = D2FramesDrawnInParts();
        EXPECT_TRUE(Presents([&] { DrawBandScene(c.scene); }));
        EXPECT_EQ(D2FramesDrawnInParts(), before + 1);
        const FramePixels shown = ReadFrame();
        EXPECT_EQ(shown.argb, Fresh([&] { DrawBandScene(c.scene); }).argb) << "the frame is the scene";
        DrawBandScene(c.scene);
        EXPECT_EQ(ReadWindow(Width, Height), ColoursOf(shown.argb)) << "the window's own pixels show it";
    }
    D2SetFrameSkipping(false);
    const long before = D2FramesDrawnInParts();
    DrawBandScene({.sky = Green});
    EXPECT_EQ(D2FramesDrawnInParts(), before) << "with skipping off every frame is drawn whole";
}

TEST_F(FrameSkipping, ASnapshotInMidFrameHoldsWhatWasDrawnSoFarAndTheFrameIsPresented) {
    D2BeginFrame(D2WindowTarget, 0);
    D2PBox(0, 0, Width, Height, D2Brush(Red));
    const D2BitmapId snapshot = D2SnapshotBitmap();
    D2PBox(0, 0, Width, Height, D2Brush(Green));
    D2Put(0, 0, snapshot, Width / 2.0, Height, 1);
    const long before = D2PresentedFrames();
    D2EndFrame();
    EXPECT_EQ(D2PresentedFrames(), before + 1);
    const FramePixels frame = ReadFrame();
    EXPECT_TRUE(Near(frame.at(10, 50), {255, 0, 0})) << "the snapshot: red so far";
    EXPECT_TRUE(Near(frame.at(150, 50), {0, 255, 0}));
    D2FreeBitmap(snapshot);
}

} // namespace
