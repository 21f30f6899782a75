// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A saved frame read back as RGBA pixels, for tests that check what a screen drew where.
#pragma once

#include "support/legibility.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>

// The PNG at path as 32-bit RGBA; null when it cannot be read. The caller frees it with SDL_FreeSurface.
inline SDL_Surface* LoadFrame(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

struct Rgba {
    int r, g, b;
};

inline Rgba PixelAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

inline Colour ColourAt(const SDL_Surface* s, int x, int y) {
    const Rgba p = PixelAt(s, x, y);
    return {double(p.r), double(p.g), double(p.b)};
}
