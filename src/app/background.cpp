// The moving backdrop: three zooming, fading copies of "orion.png".
#include "app/background.h"

#include "app/assets.h"
#include "platform/draw.h"
#include "platform/runtime.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double CycleSeconds = 100;
constexpr double ExtraZoom = 10; // each copy grows from cover size to cover + 10 times the picture
constexpr int Copies = 3;

double Frac(double v) {
    return v - std::trunc(v);
}
} // namespace

void DrawBackground() {
    if (BackdropWidth <= 0 || BackdropHeight <= 0) return;
    double w = RtClientWidth(), h = RtClientHeight();
    double cover = std::max(w / BackdropWidth, h / BackdropHeight);
    double a = Frac(RtClock() / CycleSeconds);
    for (int copy = 0; copy < Copies; ++copy) {
        double m = cover + ExtraZoom * a;
        double bw = BackdropWidth * m, bh = BackdropHeight * m;
        D2Put(w / 2 - bw / 2, h / 2 - bh / 2, Bitmaps.backdrop, bw, bh, std::sin(M_PI * a) / 2);
        a = Frac(a + 1.0 / Copies);
    }
}
