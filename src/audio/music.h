// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The background music loop and the two audio switches.
#pragma once

inline bool MusicOn = true;  // music wanted; start-up sets both from the player's settings
inline bool SoundOn = true;  // effects wanted; read by SfxPlay and SfxPlayMulti

// "close music", "open glimmerflusk.mp3 alias music", "play music": replies ignored.
void StartMusic();
// Once a second: restarts the music at its end while MusicOn, stops it once MusicOn is false.
void MusicLoop_Timer();
void StopMusic();  // "stop music", at shutdown
