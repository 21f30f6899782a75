// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the SDL the tests run on blends otherwise than the game's own pixel work, found by trying it, not by a
// version number.
#pragma once

#include "platform/blend.h"
#include "support/sdl_tolerance.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

// Whether SDL's software renderer blends a copy with its own transparency, colour for colour, as the game's
// own blending does (BlendCopied follows SDL 2's x86 blitter): a row of every alpha over a row of colours.
inline bool SdlBlendsCopiesAsTheGame() {
    constexpr int Width = 256;
    std::vector<std::uint32_t> under, source;
    for (std::uint32_t x = 0; x < Width; ++x) {
        under.push_back(0xFF000000u | (x * 7 + 3) % 256 << 16 | (255 - x) << 8 | x);
        source.push_back(x << 24 | x << 16 | (x * 13 + 5) % 256 << 8 | (255 - x));
    }
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = window ? SDL_CreateSoftwareRenderer(window) : nullptr;
    SDL_Texture* target =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, Width, 1)
                 : nullptr;
    SDL_Texture* copy =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, Width, 1)
                 : nullptr;
    std::vector<std::uint32_t> sdls(Width);
    bool read = false;
    if (target && copy) {
        SDL_UpdateTexture(target, nullptr, under.data(), Width * 4);
        SDL_UpdateTexture(copy, nullptr, source.data(), Width * 4);
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer, target);
        SDL_RenderCopy(renderer, copy, nullptr, nullptr);
        read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, sdls.data(), Width * 4) == 0;
    }
    if (copy) SDL_DestroyTexture(copy);
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_FreeSurface(window);
    BlendCopied(under.data(), Width, source.data(), Width, Width, 1);
    bool same = read;
    for (int x = 0; x < Width && same; ++x) same = ChannelDistance(under[std::size_t(x)], sdls[std::size_t(x)]) == 0;
    return same;
}

// How far a pixel of a whole frame of the game's may lie from SDL's drawing of the same frame on this SDL.
inline int SdlFrameTolerance() {
    static const int tolerance = SdlBlendsCopiesAsTheGame() ? SdlRoundingTolerance : SdlStackedCopiesTolerance;
    return tolerance;
}
