// The music and sound icons: each shows its switch's state and flips it when clicked.
#include "ui/audio_toggles.h"

#include "audio/music.h"
#include "platform/draw.h"
#include "platform/runtime.h"
#include "ui/assets.h"
#include "ui/events.h"

#include <cmath>

namespace {
constexpr double IconCell = 64;      // on in the left cell, off in the right one
constexpr double ReferenceWidth = 1024;
constexpr double Margin = 5;

void DrawToggle(double left, double top, double e, bool& flag, D2BitmapId icon) {
    double x = RtMouseX(), y = RtMouseY();
    double pulse = 0;
    if (x > left && x < left + e && y > top && y < top + e) {
        if (MouseWentDown) flag = !flag;
        double f = RtClock() - std::floor(RtClock());
        pulse = e * (std::sin(2 * M_PI * f) - 0.5) / 5;
    }
    D2Put(left - pulse / 2, top - pulse / 2, icon, e + pulse, e + pulse, 1, flag ? 0 : IconCell, 0, IconCell,
          IconCell);
}
} // namespace

void DrawAudioToggles() {
    double w = RtClientWidth(), h = RtClientHeight();
    double e = w * IconCell / ReferenceWidth;
    double musicLeft = w - Margin - e, top = h - Margin - e;
    DrawToggle(musicLeft, top, e, MusicOn, Bitmaps.musicIcon);
    DrawToggle(musicLeft - (e + Margin), top, e, SoundOn, Bitmaps.soundIcon);
    MouseWentDown = false;
}
