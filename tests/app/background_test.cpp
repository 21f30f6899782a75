// The moving backdrop: the kept half-size picture, blown up, looks like the three copies drawn straight into
// the frame at full size, at any time and after the window changed size; without a backdrop nothing is drawn.
#include "app/assets.h"
#include "app/background.h"
#include "platform/frame_probe.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "support/started_program.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int CycleSeconds = 100, Copies = 3, ExtraZoom = 10;
constexpr int StepsPerSecond = 60;
// Mean difference of a channel, out of 255, between the blown-up picture and the full-size one: the half-size
// picture softens the stars a little (0.3 to 0.5 here).
constexpr double LooksAlike = 1.5;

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
        const FramePixels kept = FrameOf(DrawBackground), full = FrameOf(DrawCopiesAtFullSize);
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

TEST_F(Backdrop, WithoutTheBackdropNothingIsDrawn) {
    const D2BitmapId backdrop = Bitmaps.backdrop;
    Bitmaps.backdrop = 0;
    const FramePixels frame = FrameOf(DrawBackground);
    Bitmaps.backdrop = backdrop;
    ASSERT_FALSE(frame.argb.empty());
    int lit = 0;
    for (std::uint32_t pixel : frame.argb) lit += (pixel & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 0);
}

} // namespace
