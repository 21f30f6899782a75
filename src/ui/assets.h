// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's bitmaps and sounds, loaded once at start-up and kept for the whole run.
#pragma once

#include "platform/draw.h"

#include <array>

struct GameBitmaps {
    D2BitmapId tokens = 0;        // "jetons.png": ten square token pictures side by side
    D2BitmapId tokensLit = 0;     // "jetonslight.png"
    D2BitmapId shadow = 0;
    D2BitmapId board = 0;         // "plateau.png"
    D2BitmapId star = 0;
    D2BitmapId highlight = 0;
    D2BitmapId highlightX = 0;
    D2BitmapId musicIcon = 0;
    D2BitmapId soundIcon = 0;
    D2BitmapId hintButton = 0;    // "indice.png"
    D2BitmapId parchment = 0;     // "parchemin.png"
    D2BitmapId vial = 0;          // "fiole.png", the glass
    D2BitmapId vialBack = 0;      // "fioleback.png", the inside
    D2BitmapId gameOver = 0;
    D2BitmapId backdrop = 0;      // "orion.png"
    D2BitmapId ok = 0;
    D2BitmapId goldCup = 0;
    D2BitmapId silverCup = 0;
    D2BitmapId bronzeCup = 0;
    D2BitmapId goblet = 0;        // "gobelet.png"
    D2BitmapId title = 0;         // "glimmerflask.png"
    D2BitmapId panel = 0;         // "panneau.png": the nine-slice panel of the questions and the screens round the game
    D2BitmapId button = 0;        // "bouton.png": a nine-slice menu item or button
    D2BitmapId buttonLit = 0;     // "boutonlit.png": the same, lit
    D2BitmapId pause = 0;         // "pause.png": the emblem of the paused game's panel
};
inline GameBitmaps Bitmaps{};

// Natural sizes kept for the layout.
inline double ParchmentWidth = 0, ParchmentHeight = 0;
inline double GameOverWidth = 0, GameOverHeight = 0;
inline double BackdropWidth = 0, BackdropHeight = 0;

// Sound numbers of the effects; -1 plays nothing.
struct GameSounds {
    int glassBreak = -1;  // "break.wav"
    int slide = -1;       // "dep4.wav"
    int menuClose = -1;   // "ploc.wav"
    int fusion = -1;
    int move3 = -1, move4 = -1, move5 = -1, move6 = -1;
    int ping = -1;
    int drawer = -1;      // "tiroir.wav"
    int harp = -1;        // "harp1.wav"
    int clink1 = -1, clink2 = -1, clink3 = -1;  // "tinte1.wav" .. "tinte3.wav"
};
inline GameSounds Sounds{};

// Every file the game reads at start-up, in load order: 25 pictures, 14 sounds and the music.
inline constexpr std::array<const char*, 40> AssetFiles = {
    "jetons.png", "jetonslight.png", "shadow.png", "plateau.png", "star.png", "highlight.png", "highlightX.png",
    "music.png", "sound.png", "indice.png", "parchemin.png", "fiole.png", "fioleback.png",
    "gameover.png", "orion.png", "ok.png", "goldcup.png", "silvercup.png", "bronzecup.png", "gobelet.png",
    "glimmerflask.png", "panneau.png", "bouton.png", "boutonlit.png", "pause.png",
    "break.wav", "dep4.wav", "ploc.wav", "fusion.wav", "move3.wav", "move4.wav", "move5.wav", "move6.wav",
    "ping.wav", "tiroir.wav", "harp1.wav", "tinte1.wav", "tinte2.wav", "tinte3.wav",
    "glimmerflusk.mp3",
};
