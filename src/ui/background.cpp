// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The moving backdrop: three zooming, fading copies of "orion.png", composed at half the window's size into a
// kept picture that each frame puts once, blown up to the whole window. Three full-window blends a frame were
// most of a frame's pixel work; the sky is soft and its content moves by well under a pixel a frame, so a
// half-size picture redone only when a copy has visibly moved or faded looks the same. Where the screen
// covers the sky with an opaque picture (the game's board) it is neither composed nor put. While nobody
// watches the window (unfocused, covered) or the game is paused, the sky's clock stands still, so that it is
// not composed again, and it goes on from where it stood.
#include "ui/background.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "ui/assets.h"
#include "ui/game_clock.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr double CycleSeconds = 100;
constexpr double ExtraZoom = 10; // each copy grows from cover size to cover + 10 times the picture
constexpr int Copies = 3;
constexpr int Reduction = 2; // the kept picture is this many times smaller than the window
// A copy is composed anew once its content has moved, somewhere in the picture, by more than this many kept
// pixels times its opacity, or its opacity changed by the smallest step that shows. The brightest copy (half
// opacity, magnified five times or more, so without sharp detail) then moves by at most two window pixels
// between two compositions, and a faint, sharper one by a few more: consecutive compositions differ by at
// most 10 levels of 255 in a pixel, 0.2 on average, as they did at half this step (every fifth frame then).
constexpr double LargestWeightedDrift = 0.5;
constexpr double OpacityStep = 1.0 / 255;

// A rectangle of the kept picture, right and bottom excluded.
struct KeptArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const KeptArea&) const = default;
    bool Empty() const { return right <= left || bottom <= top; }
};
// The parts of the kept picture that are composed or put: around a cover and inside its opening.
using KeptAreas = std::array<KeptArea, 5>;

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
    KeptAreas areas{};
};
SkyPicture Sky;

// The sky's own clock: the runtime's, less the time the sky stood still. Kept for the whole run.
struct SkyClock {
    double stood = 0;          // seconds spent standing still, before the present stop
    double standingSince = -1; // the runtime's clock when the present stop began; -1: the sky moves
};
SkyClock Clock;

// Where the sky's cycle stands now.
double SkySeconds() {
    const double now = RtClock();
    const bool stands = !RtWindowWatched() || GamePaused();
    if (stands && Clock.standingSince < 0) Clock.standingSince = now;
    if (!stands && Clock.standingSince >= 0) {
        Clock.stood += now - Clock.standingSince;
        Clock.standingSince = -1;
    }
    return (Clock.standingSince >= 0 ? Clock.standingSince : now) - Clock.stood;
}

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

// How far a point of the copy's content moved along one axis, at the kept picture's edges 0 and size: the
// copy is only scaled about a point and moved, so its content moves most at one of them.
double LargestMove(double wasStart, double wasSize, double start, double size, double pictureSize) {
    double largest = 0;
    for (const double p : {0.0, pictureSize}) {
        const double sameContent = start + (p - wasStart) / wasSize * size;
        largest = std::max(largest, std::abs(sameContent - p));
    }
    return largest;
}

bool LooksTheSame(const SkyCopies& was, const SkyCopies& now) {
    for (int i = 0; i < Copies; ++i) {
        const SkyCopy &a = was[i], &b = now[i];
        if (a.w <= 0 || a.h <= 0) return false;
        const double drift =
            std::max(LargestMove(a.x, a.w, b.x, b.w, Sky.width), LargestMove(a.y, a.h, b.y, b.h, Sky.height));
        if (drift * std::max(a.opacity, b.opacity) > LargestWeightedDrift) return false;
        if (std::abs(a.opacity - b.opacity) >= OpacityStep) return false;
    }
    return true;
}

// The kept picture's parts outside the cover, shrunk to whole kept pixels and then by `margin` more, and
// inside its opening, grown by a kept pixel and `margin` more. The whole picture when nothing is covered.
KeptAreas AreasAround(const BackdropCover& cover, int margin) {
    const int width = Sky.width, height = Sky.height;
    KeptAreas areas{};
    const KeptArea covered = {
        std::max(0, int(std::ceil(cover.left / Reduction)) + margin),
        std::max(0, int(std::ceil(cover.top / Reduction)) + margin),
        std::min(width, int(std::floor(cover.right / Reduction)) - margin),
        std::min(height, int(std::floor(cover.bottom / Reduction)) - margin),
    };
    if (covered.Empty()) {
        areas[0] = {0, 0, width, height};
        return areas;
    }
    const int grow = 1 + margin;
    areas[0] = {0, 0, width, covered.top};
    areas[1] = {0, covered.bottom, width, height};
    areas[2] = {0, covered.top, covered.left, covered.bottom};
    areas[3] = {covered.right, covered.top, width, covered.bottom};
    areas[4] = {
        std::max(covered.left, int(std::floor(cover.openingLeft / Reduction)) - grow),
        std::max(covered.top, int(std::floor(cover.openingTop / Reduction)) - grow),
        std::min(covered.right, int(std::ceil(cover.openingRight / Reduction)) + grow),
        std::min(covered.bottom, int(std::ceil(cover.openingBottom / Reduction)) + grow),
    };
    return areas;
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

void Compose(const SkyCopies& copies, const KeptAreas& areas) {
    if (!D2DrawInto(Sky.bitmap, 0)) return;
    for (const KeptArea& area : areas) {
        if (area.Empty()) continue;
        D2ClipTo(area.left, area.top, area.right, area.bottom);
        PutCopies(copies);
    }
    D2SetRT(D2WindowTarget);
    Sky.composed = true;
    Sky.copies = copies;
    Sky.areas = areas;
}
} // namespace

int BackdropHeightFor(int displayWidth, int displayHeight, double pictureWidth, double pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return 0;
    const double cover = std::max(double(displayWidth) / pictureWidth, double(displayHeight) / pictureHeight);
    return int(std::ceil(pictureHeight * cover / Reduction));
}

void DrawBackground(const BackdropCover& cover) {
    if (!Bitmaps.backdrop || BackdropWidth <= 0 || BackdropHeight <= 0) return;
    const int width = RtClientWidth(), height = RtClientHeight();
    const double seconds = SkySeconds();
    if (!KeepPictureOfSize((width + Reduction - 1) / Reduction, (height + Reduction - 1) / Reduction)) {
        PutCopies(CopiesAt(seconds, width, height, 1, 1));
        return;
    }
    const SkyCopies copies = CopiesAt(seconds, width, height, Reduction, Reduction);
    // Composed a kept pixel further into the cover than put, so that the blown-up picture's filtering at the
    // edge of what is put blends composed pixels only.
    const KeptAreas composedAreas = AreasAround(cover, 1);
    if (!Sky.composed || Sky.areas != composedAreas || !LooksTheSame(Sky.copies, copies))
        Compose(copies, composedAreas);
    if (!Sky.composed) return;
    for (const KeptArea& area : AreasAround(cover, 0)) {
        if (area.Empty()) continue;
        const int w = area.right - area.left, h = area.bottom - area.top;
        D2Put(area.left * Reduction, area.top * Reduction, Sky.bitmap, w * Reduction, h * Reduction, 1,
              area.left, area.top, w, h);
    }
}
