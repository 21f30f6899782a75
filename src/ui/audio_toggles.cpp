// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The music and sound icons: each shows its switch's state and flips it when clicked; the settings keep it.
// The hint button beside them only draws itself: the game's click handler asks for the hint.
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

// The icons' boxes for a window of this size: music in the corner, sound left of it, the hint button left of
// that.
TargetBox IconBoxIn(int icon, double w, double h) {
    const double e = AudioIconSide(w, h);
    const double left = w - Margin - e - (icon - MusicIcon) * (e + Margin);
    const double top = h - Margin - e;
    return {left, top, left + e, top + e};
}

TargetBox IconBox(int icon) {
    return IconBoxIn(icon, RtClientWidth(), RtClientHeight());
}

bool OnIcon(int icon, double x, double y) {
    return StrictlyInside(IconBox(icon), x, y);
}

// A sheet's tile in the icon's box; under the mouse it pulses.
void DrawIcon(int icon, D2BitmapId picture, int tile) {
    const TargetBox box = IconBox(icon);
    const double e = box.right - box.left;
    double pulse = 0;
    if (OnIcon(icon, RtMouseX(), RtMouseY())) {
        const double f = RtClock() - std::floor(RtClock());
        pulse = e * (std::sin(2 * M_PI * f) - 0.5) / 5;
    }
    PutTile(picture, tile, box.left - pulse / 2, box.top - pulse / 2, e + pulse, e + pulse);
}

// The icon's sheet: on in the left tile, off in the right one.
void DrawToggle(int icon, bool on, D2BitmapId picture) {
    DrawIcon(icon, picture, on ? 0 : 1);
}
} // namespace

// The side follows the window as the texts do, 64 pixels at 1024 x 576, so a wide window's icons stay in
// proportion to its height.
double AudioIconSide(double width, double height) {
    return IconSize * std::min(width / IconReferenceWidth, height / IconReferenceHeight);
}

TargetBox AudioIconsArea(double width, double height) {
    const TargetBox hint = IconBoxIn(HintButton, width, height), music = IconBoxIn(MusicIcon, width, height);
    const double overhang = (music.right - music.left) * PulseOverhang;
    return {hint.left - overhang, music.top - overhang, music.right + overhang, music.bottom + overhang};
}

int AudioIconAt(double x, double y) {
    for (int icon : {MusicIcon, SoundIcon})
        if (OnIcon(icon, x, y)) return icon;
    return 0;
}

bool HintButtonAt(double x, double y) {
    return OnIcon(HintButton, x, y);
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

void DrawHintButton() {
    DrawIcon(HintButton, Bitmaps.hintButton, 0);
}
