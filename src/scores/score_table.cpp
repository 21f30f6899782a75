// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The score table screen: the 20 lines over the metal panel, the swelling cups of the first three places,
// the rippling bands of the others, an optional flashing line and the OK button. Enter, Escape, Space, the
// OK button or the close box end it.
#include "scores/high_scores.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "ui/assets.h"
#include "ui/events.h"
#include "ui/targets.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double CupPeriod = 3;   // seconds for one swell of the cups and one ripple of the bands
constexpr double StartTop = 10;   // the list starts here and never rises above it
constexpr int SmallFontPlace = 4; // from this place on the lines use the smaller font
constexpr double PodiumFont = 20, ListFont = 16; // at 1280 x 720
constexpr double OkMinSide = 32, OkMaxSide = 128, OkMargin = 5;
constexpr std::uint32_t Black = 0;

struct Podium {
    std::uint32_t band;
    double cupPhase;
    std::uint32_t text;
};
// Dark gold and slate bands with pale gold and pale silver text for the first two places: the new line's
// yellow-to-white flash must read on every band.
constexpr Podium PodiumPlaces[3] = {
    {0x7A5A12, 0, 0xFFF0C0},
    {0x4C5874, 2 * Pi / 3, 0xEEF2FA},
    {0xA52A2A, 4 * Pi / 3, 0xFFFFFF},
};
constexpr std::uint32_t RippleText = 0xFFFF00;

D2FontId ConsoleFont(double size) {
    constexpr int Regular = 400, NormalStretch = 5;
    return D2Font("lucida Console", size, Regular, false, NormalStretch);
}

D2BitmapId PodiumCup(int place) {
    const D2BitmapId cups[3] = {Bitmaps.goldCup, Bitmaps.silverCup, Bitmaps.bronzeCup};
    return cups[place - 1];
}

// Places 4 to 20: the opacity ripples down the list a twentieth of a turn per place, the red part pulses
// twice as fast.
std::uint32_t RippleBand(int place, double angle) {
    const int alpha =
        int(std::lround((std::sin(angle + 2 * Pi * (place % HighScorePlaces) / 20) / 2.5 + 0.5) * 200));
    const int red = int(std::lround(std::sin(2 * angle + 1) * 49 + 50));
    return D2Argb(alpha, red, 100, 100);
}

// Draws the 20 lines from top down and returns the y under the last one.
double DrawLines(double W, double top, double angle, int flashPlace) {
    D2SetFont(ConsoleFont(WindowTextSize(PodiumFont)));
    double y = top;
    for (int place = 1; place <= HighScorePlaces; ++place) {
        const std::string line = HighScoreLine(place);
        if (place == SmallFontPlace) D2SetFont(ConsoleFont(WindowTextSize(ListFont)));
        double w = 0, h = 0;
        MeasureText(line, w, h);
        const double x = W / 2 - w / 2;
        const bool podium = place < SmallFontPlace;
        if (!podium) D2DefLine(0);
        D2PBox(0, y, W, y + h, D2Brush(podium ? PodiumPlaces[place - 1].band : RippleBand(place, angle)));
        if (podium) {
            const double c = 1.5 * h + (h / 2) * std::sin(angle + PodiumPlaces[place - 1].cupPhase);
            D2Put(x - c - 2, y + h / 2 - c / 2, PodiumCup(place), c, c, 1);
        }
        std::uint32_t colour = podium ? PodiumPlaces[place - 1].text : RippleText;
        if (place == flashPlace)
            colour = D2Argb(255, 255, 255, int(std::lround(std::fabs(std::sin(4 * angle)) * 255)));
        PutTextBox(x, y, x + w, y + h, line, TextJustify, D2Brush(colour));
        y += h + 1;
    }
    return y;
}

// The OK button centred in the space under the list, at least 32 pixels and 5 pixels above the bottom edge;
// its largest side grows with the texts.
void DrawOkButton(double W, double H, double yEnd) {
    const double largest = OkMaxSide * std::max(1.0, WindowScale());
    const double s = std::min(std::max(H - yEnd - OkMargin, OkMinSide), largest);
    const double okX = W / 2 - s / 2;
    const double okY = std::min(H - s - OkMargin, H - (H - yEnd) / 2 - s / 2);
    ScoreOkBox = {okX, okY, okX + s, okY + s};
    ScoreOkHover = StrictlyInside(ScoreOkBox, RtMouseX(), RtMouseY());
    if (ScoreOkHover) {
        D2PBox(okX - 10, okY, okX + s, okY + s + 10, D2Brush(D2Argb(100, 0, 0, 0)));
        D2Put(okX - 5, okY - 5, Bitmaps.ok, s + 10, s + 10, 1);
    } else {
        D2Put(okX, okY, Bitmaps.ok, s, s, 1);
    }
}

} // namespace

void ShowScoreTable(int place) {
    const int savedMode = ScreenMode;
    ScreenMode = ModeScoreTable;
    double top = StartTop;
    ScoreOkClicked = false;
    ScoreOkHover = false;
    ScoreKey = 0;
    const D2BitmapId previous = D2SnapshotBitmap();
    D2SetRT(D2WindowTarget);
    const double t0 = RtClock();
    while (RtWindowExists()) {
        if (ScoreKey == KeyEnter || ScoreKey == KeyEscape || ScoreKey == KeySpace) ScoreOkClicked = true;
        const double now = RtClock();
        const double angle = 2 * Pi * (now / CupPeriod - std::floor(now / CupPeriod));
        const double W = RtClientWidth(), H = RtClientHeight();
        D2BeginFrame(D2WindowTarget, Black);
        D2Put(0, 0, Bitmaps.metal, W, H, 0.5);
        const double yEnd = DrawLines(W, top, angle, place);
        DrawOkButton(W, H, yEnd);
        top = std::max(top + ((H - yEnd) / 2 - top) / 10, StartTop);
        const double fade = (now - t0) * 2;
        if (fade < 1) D2Put(0, 0, previous, W, H, 1 - fade);
        D2EndFrame();
        AnswerQuitKey();
        RtPumpEvents();
        if (ScoreOkClicked || CloseRequested) break;
    }
    CloseRequested = false;
    ScoreOkBox = {};
    D2FreeBitmap(previous);
    ScreenMode = savedMode;
}
