// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The music and sound icons: each shows its switch's state and flips it when clicked; the settings keep it.
#include "ui/audio_toggles.h"

#include "audio/music.h"
#include "platform/draw.h"
#include "platform/runtime.h"
#include "ui/assets.h"
#include "ui/settings.h"
#include "ui/targets.h"
#include "ui/tiles.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double IconSize = 64; // on the screen, in a 1024 x 576 window
constexpr double IconReferenceWidth = 1024, IconReferenceHeight = 576;
constexpr double Margin = 5;
constexpr double PulseOverhang = 0.05; // a hovered icon grows to 1.1 times its side, centred on its box

// The icons' boxes for a window of this size: music in the corner, sound left of it.
TargetBox IconBoxIn(int icon, double w, double h) {
    const double e = AudioIconSide(w, h);
    const double left = w - Margin - e - (icon == SoundIcon ? e + Margin : 0);
    const double top = h - Margin - e;
    return {left, top, left + e, top + e};
}

TargetBox IconBox(int icon) {
    return IconBoxIn(icon, RtClientWidth(), RtClientHeight());
}

void DrawToggle(int icon, bool on, D2BitmapId picture) {
    const TargetBox box = IconBox(icon);
    const double e = box.right - box.left;
    double pulse = 0;
    if (AudioIconAt(RtMouseX(), RtMouseY()) == icon) {
        const double f = RtClock() - std::floor(RtClock());
        pulse = e * (std::sin(2 * M_PI * f) - 0.5) / 5;
    }
    // The icon's sheet: on in the left tile, off in the right one.
    PutTile(picture, on ? 0 : 1, box.left - pulse / 2, box.top - pulse / 2, e + pulse, e + pulse);
}
} // namespace

// The side follows the window as the texts do, 64 pixels at 1024 x 576, so a wide window's icons stay in
// proportion to its height.
double AudioIconSide(double width, double height) {
    return IconSize * std::min(width / IconReferenceWidth, height / IconReferenceHeight);
}

TargetBox AudioIconsArea(double width, double height) {
    const TargetBox sound = IconBoxIn(SoundIcon, width, height), music = IconBoxIn(MusicIcon, width, height);
    const double overhang = (music.right - music.left) * PulseOverhang;
    return {sound.left - overhang, music.top - overhang, music.right + overhang, music.bottom + overhang};
}

int AudioIconAt(double x, double y) {
    for (int icon : {MusicIcon, SoundIcon})
        if (StrictlyInside(IconBox(icon), x, y)) return icon;
    return 0;
}

void ToggleAudioIcon(int icon) {
    if (icon == MusicIcon) MusicOn = !MusicOn;
    if (icon == SoundIcon) SoundOn = !SoundOn;
    KeepSettings();
}

void DrawAudioToggles() {
    DrawToggle(MusicIcon, MusicOn, Bitmaps.musicIcon);
    DrawToggle(SoundIcon, SoundOn, Bitmaps.soundIcon);
}
