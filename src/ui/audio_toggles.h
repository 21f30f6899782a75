// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The music and sound icons in the bottom-right corner: drawn every frame, toggled by a click on them; and the
// game's hint button left of them, in the same row.
#pragma once

#include "ui/targets.h"

// The icons of the row, numbered from the corner leftwards.
constexpr int MusicIcon = 1, SoundIcon = 2, HintButton = 3;

// The icon under a client point: MusicIcon, SoundIcon, or 0 for none (an icon's edge is not on it).
int AudioIconAt(double x, double y);
// An icon's side at rest in a window of this client size.
double AudioIconSide(double width, double height);
// Where the row may draw in a window of this client size, the hint button and a hovered icon's pulse
// included: the game's layout keeps the vial out of it.
TargetBox AudioIconsArea(double width, double height);
// True on the hint button (its edge is not on it).
bool HintButtonAt(double x, double y);
// Switches the music (MusicIcon) or the sound effects (SoundIcon); 0 does nothing.
void ToggleAudioIcon(int icon);
// Must be called inside a frame. The icon under the mouse pulses.
void DrawAudioToggles();
void DrawHintButton();
