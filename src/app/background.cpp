// The moving backdrop: three zooming, fading copies of "orion.png", composed at half the window's size into a
// kept picture that each frame puts once, blown up to the whole window. Three full-window blends a frame were
// most of a frame's pixel work; the sky is soft and moves by at most about a pixel a frame, so a half-size
// picture redone only when a copy has visibly moved or faded looks the same.
#include "app/background.h"

#include "app/assets.h"
#include "platform/draw.h"
#include "platform/runtime.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr double CycleSeconds = 100;
constexpr double ExtraZoom = 10; // each copy grows from cover size to cover + 10 times the picture
constexpr int Copies = 3;
constexpr int Reduction = 2; // the kept picture is this many times smaller than the window
// A copy is composed anew once its edges moved by a tenth of a kept pixel times its opacity (a faint copy's
// motion hardly shows) or by a whole kept pixel, or its opacity changed by the smallest step that shows.
constexpr double LargestFaintDrift = 0.1;
constexpr double LargestDrift = 1;
constexpr double OpacityStep = 1.0 / 255;

struct SkyCopy {
    double x = 0, y = 0, w = 0, h = 0, opacity = 0;
};
using SkyCopies = std::array<SkyCopy, Copies>;

// The kept picture and where its copies were when it was composed: kept for the whole run, made anew by
// KeepPictureOfSize when the window changes size.
struct SkyPicture {
    D2BitmapId bitmap = 0;
    int width = 0, height = 0;
    bool composed = false;
    SkyCopies copies{};
};
SkyPicture Sky;

double Frac(double v) {
    return v - std::trunc(v);
}

// The copies now, a third of a cycle apart, each centred and covering the window, in a picture whose pixels
// are scaleX x scaleY window pixels.
SkyCopies CopiesAt(double seconds, double width, double height, double scaleX, double scaleY) {
    const double cover = std::max(width / BackdropWidth, height / BackdropHeight);
    double a = Frac(seconds / CycleSeconds);
    SkyCopies copies{};
    for (SkyCopy& copy : copies) {
        const double zoom = cover + ExtraZoom * a;
        copy.w = BackdropWidth * zoom / scaleX;
        copy.h = BackdropHeight * zoom / scaleY;
        copy.x = width / scaleX / 2 - copy.w / 2;
        copy.y = height / scaleY / 2 - copy.h / 2;
        copy.opacity = std::sin(M_PI * a) / 2;
        a = Frac(a + 1.0 / Copies);
    }
    return copies;
}

bool LooksTheSame(const SkyCopies& was, const SkyCopies& now) {
    for (int i = 0; i < Copies; ++i) {
        const SkyCopy &a = was[i], &b = now[i];
        const double drift = std::max({std::abs(a.x - b.x), std::abs(a.y - b.y),
                                       std::abs(a.x + a.w - b.x - b.w), std::abs(a.y + a.h - b.y - b.h)});
        const double opacity = std::max(a.opacity, b.opacity);
        if (drift * opacity > LargestFaintDrift || drift > LargestDrift) return false;
        if (std::abs(a.opacity - b.opacity) >= OpacityStep) return false;
    }
    return true;
}

// A kept picture of width x height, made anew when the window changed size; one that could not be made is
// not tried again at the same size.
bool KeepPictureOfSize(int width, int height) {
    if (Sky.width == width && Sky.height == height) return Sky.bitmap != 0;
    D2FreeBitmap(Sky.bitmap);
    Sky = {};
    Sky.bitmap = D2TargetBitmap(width, height);
    Sky.width = width;
    Sky.height = height;
    return Sky.bitmap != 0;
}

void PutCopies(const SkyCopies& copies) {
    for (const SkyCopy& copy : copies) D2Put(copy.x, copy.y, Bitmaps.backdrop, copy.w, copy.h, copy.opacity);
}

void Compose(const SkyCopies& copies) {
    if (!D2DrawInto(Sky.bitmap, 0)) return;
    PutCopies(copies);
    D2SetRT(D2WindowTarget);
    Sky.composed = true;
    Sky.copies = copies;
}
} // namespace

void DrawBackground() {
    if (!Bitmaps.backdrop || BackdropWidth <= 0 || BackdropHeight <= 0) return;
    const int width = RtClientWidth(), height = RtClientHeight();
    const int keptWidth = (width + Reduction - 1) / Reduction,
              keptHeight = (height + Reduction - 1) / Reduction;
    if (!KeepPictureOfSize(keptWidth, keptHeight)) {
        PutCopies(CopiesAt(RtClock(), width, height, 1, 1));
        return;
    }
    const SkyCopies copies =
        CopiesAt(RtClock(), width, height, double(width) / keptWidth, double(height) / keptHeight);
    if (!Sky.composed || !LooksTheSame(Sky.copies, copies)) Compose(copies);
    if (Sky.composed) D2Put(0, 0, Sky.bitmap, width, height, 1);
}
