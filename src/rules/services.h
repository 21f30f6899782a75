// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The only calls the game rules make to the outside world: the clock, the runtime's random real and sound
// requests. The app points these at the platform and the sound engine at start-up; tests point them at fakes.
// Must not depend on anything but the standard library.
#pragma once

// Sounds the rules ask for. Slide is "dep4.wav", Move3..Move6 are "move3.wav".."move6.wav", Harp is
// "harp1.wav": all played with SfxPlay. Merge is "tinte3.wav", played with SfxPlayMulti.
enum class RuleSound { Slide, Move3, Move4, Move5, Move6, Harp, Merge };

// Harmless defaults so the rules run before start-up has wired them: a still clock, the middle of [0, 1)
// and silence.
inline double (*RulesClock)() = [] { return 0.0; };
inline double (*RulesRandomReal)() = [] { return 0.5; };
inline void (*RulesPlaySound)(RuleSound) = [](RuleSound) {};
