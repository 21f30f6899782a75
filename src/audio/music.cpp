// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/music.h"

#include "platform/media.h"

void StartMusic() {
    // StopMusic only stops the music, so a later start closes the alias before opening it again.
    RtMediaCommand("close music");
    RtMediaCommand("open glimmerflusk.mp3 alias music");
    RtMediaCommand("play music");
}

void MusicLoop_Timer() {
    const bool playing = RtMediaCommand("status music mode") == "playing";
    // Music switched back on takes this path too, at the next tick.
    if (MusicOn && !playing) RtMediaCommand("play music from 1");
    if (!MusicOn && playing) RtMediaCommand("stop music");
}

void StopMusic() {
    RtMediaCommand("stop music");
}
