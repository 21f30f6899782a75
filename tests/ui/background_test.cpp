// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The moving backdrop: the kept half-size picture, blown up, looks like the three copies drawn straight into
// the frame at full size, at any time and after the window changed size; nothing is drawn under a cover, or
// without a backdrop.
#include "platform/draw_probe.h"
#include "platform/frame_probe.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "support/started_program.h"
#include "ui/assets.h"
#include "ui/background.h"
#include "ui/game_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int CycleSeconds = 100, Copies = 3, ExtraZoom = 10;
constexpr int StepsPerSecond = 60;
// Mean difference of a channel, out of 255, between the blown-up picture and the full-size one: the half-size
// picture softens the stars a little (0.3 to 0.5 here).
constexpr double LooksAlike = 1.5;

// The sky put in parts around a cover against the sky put whole: channel levels out of 255.
constexpr int LargestPartChange = 10;
constexpr double LooksTheSame = 0.5;

class Backdrop : public StartedProgram {};

// The three copies straight into the frame at the window's size.
void DrawCopiesAtFullSize() {
    const double w = RtClientWidth(), h = RtClientHeight();
    const double cover = std::max(w / BackdropWidth, h / BackdropHeight);
    double a = std::fmod(RtClock() / CycleSeconds, 1.0);
    for (int copy = 0; copy < Copies; ++copy) {
        const double zoom = cover + ExtraZoom * a, bw = BackdropWidth * zoom, bh = BackdropHeight * zoom;
        D2Put(w / 2 - bw / 2, h / 2 - bh / 2, Bitmaps.backdrop, bw, bh, std::sin(M_PI * a) / 2);
        a = std::fmod(a + 1.0 / Copies, 1.0);
    }
}

FramePixels FrameOf(void (*draw)()) {
    D2BeginFrame(D2WindowTarget, 0);
    draw();
    D2EndFrame();
    return ReadFrame();
}

double MeanDifference(const FramePixels& a, const FramePixels& b) {
    if (a.width != b.width || a.height != b.height || a.argb.empty()) return 255;
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Rgba p = a.at(x, y), q = b.at(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * a.width * a.height);
}

void WaitSeconds(int seconds) {
    for (int step = 0; step < seconds * StepsPerSecond; ++step) RtPumpEvents();
}

TEST_F(Backdrop, TheKeptPictureFollowsTheClockAndTheWindowSize) {
    struct Case {
        const char* what;
        int width, height, secondsLater;
    };
    const Case cases[] = {
        {"at the start", 1280, 720, 0},
        {"a frame later", 1280, 720, 0},
        {"a quarter of a minute later", 1280, 720, 15},
        {"a tall window", 600, 900, 0},
        {"odd sizes, a little later", 1001, 567, 7},
    };
    FramePixels previous;
    for (const Case& c : cases) {
        if (c.width != RtClientWidth() || c.height != RtClientHeight()) {
            HarnessResize(c.width, c.height);
            RtPumpEvents();
        }
        WaitSeconds(c.secondsLater);
        RtPumpEvents();
        const FramePixels kept = FrameOf([] { DrawBackground(); }), full = FrameOf(DrawCopiesAtFullSize);
        ASSERT_EQ(kept.width, c.width) << c.what;
        ASSERT_EQ(kept.height, c.height) << c.what;
        EXPECT_LT(MeanDifference(kept, full), LooksAlike) << c.what;
        if (c.secondsLater > 0 && previous.width == c.width) {
            EXPECT_GT(MeanDifference(previous, full), 3 * LooksAlike)
                << c.what << ": the earlier sky would show";
        }
        previous = kept;
    }
    HarnessResize(1280, 720);
    RtPumpEvents();
}

// Under a cover, away from its opening, nothing is drawn (the screen's opaque picture hides it there); the
// rest of the sky is the sky drawn without a cover, and it comes back whole when the cover goes.
TEST_F(Backdrop, NothingIsDrawnUnderACoverButTheRestOfTheSkyIsUnchanged) {
    struct Case {
        const char* what;
        BackdropCover cover;
    };
    const Case cases[] = {
        {"a board with a window", {291, 31, 989, 689, 500, 600, 800, 660}},
        {"odd edges, the opening reaching out of it", {100.3, 50.7, 701.5, 411.2, 650.1, 300.9, 900, 380.5}},
        {"larger than the window: only the opening", {-50, -50, 1400, 800, 10, 10, 201, 101}},
        {"an empty cover", {400, 300, 400, 500, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        static BackdropCover cover;
        cover = c.cover;
        const FramePixels whole = FrameOf([] { DrawBackground(); });
        const FramePixels covered = FrameOf([] { DrawBackground(cover); });
        ASSERT_EQ(covered.width, whole.width);
        const BackdropCover& k = c.cover;
        long drawnUnder = 0, shown = 0;
        double changes = 0;
        int largestChange = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const bool inCover = px > k.left && px < k.right && py > k.top && py < k.bottom;
                const bool inOpening =
                    px > k.openingLeft && px < k.openingRight && py > k.openingTop && py < k.openingBottom;
                const Rgba a = whole.at(x, y), b = covered.at(x, y);
                if (inCover && !inOpening) {
                    // Two pixels of the cover's edge and four around the opening may or may not be drawn.
                    const bool deepInside = px > k.left + 2 && px < k.right - 2 && py > k.top + 2 &&
                                            py < k.bottom - 2 &&
                                            !(px > k.openingLeft - 4 && px < k.openingRight + 4 &&
                                              py > k.openingTop - 4 && py < k.openingBottom + 4);
                    if (deepInside) drawnUnder += (b.r | b.g | b.b) != 0;
                    continue;
                }
                const int change = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                largestChange = std::max(largestChange, change);
                changes += change;
                ++shown;
            }
        EXPECT_EQ(drawnUnder, 0) << c.what;
        ASSERT_GT(shown, 0) << c.what;
        // The software renderer blows up each part on its own, which may round a pixel differently.
        EXPECT_LE(largestChange, LargestPartChange) << c.what;
        EXPECT_LT(changes / shown, LooksTheSame) << c.what << ": mean change " << changes / shown;
        EXPECT_LT(MeanDifference(FrameOf([] { DrawBackground(); }), whole), 0.01)
            << c.what << ": the whole sky once the cover is gone";
    }
}

// While the window is unfocused or covered, or the game paused, the sky stands still (its frame is the same, and not presented
// again); watched again, it goes on from where it stood instead of jumping to where the clock would have it.
TEST_F(Backdrop, TheSkyStandsStillWhileNobodyWatchesAndGoesOnFromThere) {
    struct Case {
        const char* what;
        bool unfocused, covered, paused;
    };
    const Case cases[] = {
        {"unfocused", true, false, false},
        {"covered", false, true, false},
        {"unfocused and covered", true, true, false},
        {"paused", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaitSeconds(1);
        const FramePixels before = FrameOf([] { DrawBackground(); });
        if (c.unfocused) HarnessFocus(false);
        if (c.covered) HarnessCover(true);
        if (c.paused) StopGameClock();
        RtPumpEvents();
        const long presented = D2PresentedFrames();
        for (int step = 0; step < 15 * StepsPerSecond; ++step) {
            D2BeginFrame(D2WindowTarget, 0);
            DrawBackground();
            D2EndFrame();
            RtPumpEvents();
        }
        EXPECT_EQ(D2PresentedFrames(), presented) << "nothing moved, nothing presented";
        EXPECT_EQ(ReadFrame().argb, before.argb);
        HarnessFocus(true);
        HarnessCover(false);
        StartGameClock();
        RtPumpEvents();
        const FramePixels after = FrameOf([] { DrawBackground(); });
        EXPECT_LT(MeanDifference(after, before), 0.05) << "on from where it stood";
        EXPECT_GT(MeanDifference(after, FrameOf(DrawCopiesAtFullSize)), 3 * LooksAlike)
            << "not where the clock would have had it";
        WaitSeconds(15);
        EXPECT_GT(MeanDifference(FrameOf([] { DrawBackground(); }), before), 3 * LooksAlike) << "moving again";
    }
}

// The backdrop's pixels are as tall as the kept sky of a full-screen window samples them, never taller than
// the file; it is still drawn at the file's size, so that its copies grow as they always did.
TEST_F(Backdrop, ThePictureIsLoadedAsTallAsTheKeptSkyOfTheDisplayNeeds) {
    struct Case {
        const char* display;
        int width, height, needed;
    };
    const Case cases[] = {
        {"1600 x 900", 1600, 900, 450},
        {"1920 x 1080", 1920, 1080, 540},
        {"a tall one, covered by its height", 1080, 1920, 960},
        {"a wide one, covered by its width", 3440, 1440, 968},
    };
    for (const Case& c : cases) EXPECT_EQ(BackdropHeightFor(c.width, c.height, 1600, 900), c.needed) << c.display;
    EXPECT_EQ(BackdropHeightFor(1920, 1080, 0, 0), 0) << "no picture: no shrinking";
    // The harness's display is 1920 x 1080.
    double width = 0, height = 0;
    D2BitmapSize(Bitmaps.backdrop, true, width, height);
    EXPECT_EQ(height, 540);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(BackdropWidth, 1600);
    EXPECT_EQ(BackdropHeight, 900);
}

TEST_F(Backdrop, WithoutTheBackdropNothingIsDrawn) {
    const D2BitmapId backdrop = Bitmaps.backdrop;
    Bitmaps.backdrop = 0;
    const FramePixels frame = FrameOf([] { DrawBackground(); });
    Bitmaps.backdrop = backdrop;
    ASSERT_FALSE(frame.argb.empty());
    int lit = 0;
    for (std::uint32_t pixel : frame.argb) lit += (pixel & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 0);
}

} // namespace
