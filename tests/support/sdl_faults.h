// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of an SDL release that the tests comparing the game's pixels with SDL's must know of, each found by
// trying it, not by a version number.
#pragma once

#include "support/sdl_tolerance.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

// SDL 3.4's software renderer (seen through sdl2-compat on Debian unstable) leaves out the last column of a
// stretched copy, faded, of a picture without alpha: a 16 x 16 green picture put over blue at 81 x 8, alpha
// 102, shows blue in its 81st column. SDL 2 draws that column, as the game's own pixel work does.
inline bool SdlLeavesOutTheLastColumnOfAFadedStretch() {
    constexpr int Side = 16, Width = 81, Height = 8, FrameWidth = Width + 4;
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, FrameWidth, Height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = window ? SDL_CreateSoftwareRenderer(window) : nullptr;
    SDL_Texture* target = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                       SDL_TEXTUREACCESS_TARGET, FrameWidth, Height)
                                   : nullptr;
    SDL_Texture* picture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, Side, Side) : nullptr;
    bool leftOut = false;
    if (target && picture) {
        const std::vector<std::uint32_t> green(Side * Side, 0xFF00FF00u);
        SDL_UpdateTexture(picture, nullptr, green.data(), Side * 4);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
        SDL_SetTextureAlphaMod(picture, 102);
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 0, 0, 255, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect where = {0, 0, Width, Height};
        SDL_RenderCopy(renderer, picture, nullptr, &where);
        std::vector<std::uint32_t> pixels(std::size_t(FrameWidth) * Height);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), FrameWidth * 4);
        leftOut = (pixels[Width - 1] & 0xFFFFFF) == 0x0000FF;
    }
    if (picture) SDL_DestroyTexture(picture);
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_FreeSurface(window);
    return leftOut;
}

// Where SDL leaves that column out, a pixel of the game's that lies beyond SDL's rounding is SDL's fault, not
// the game's, when the game's pixel continues the picture (within SDL's rounding of the one on its left) and
// SDL's shows what lies beyond it (the one on its right): such pixels of sdls take the game's. A clip of the
// game's one pixel short is the other way round and still differs. Gives how many were taken.
inline long TakeTheColumnsSdlLeavesOut(const std::vector<std::uint32_t>& ours, std::vector<std::uint32_t>& sdls,
                                       int width) {
    static const bool sdlLeavesThemOut = SdlLeavesOutTheLastColumnOfAFadedStretch();
    if (!sdlLeavesThemOut || width < 3 || ours.size() != sdls.size()) return 0;
    long taken = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const int x = int(i % std::size_t(width));
        if (x == 0 || x + 1 == width || ChannelDistance(ours[i], sdls[i]) <= SdlRoundingTolerance) continue;
        if (ChannelDistance(ours[i], ours[i - 1]) <= SdlRoundingTolerance &&
            ChannelDistance(sdls[i], sdls[i + 1]) <= SdlRoundingTolerance)
            sdls[i] = ours[i], ++taken;
    }
    return taken;
}
