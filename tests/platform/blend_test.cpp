// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own blending gives, pixel for pixel, what SDL's software renderer gives for the same fill or
// tinted copy: every under value of every channel, every alpha, rows whose width is not a multiple of four.
#include "platform/blend.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int Width = 259; // 64 groups of four pixels and three more, one at a time
constexpr int Rows = 256;

// Pixel x of a row: each channel runs through all 256 values along the row, each in another order.
std::uint32_t UnderPixel(int x, int row) {
    const unsigned v = unsigned(x + row) & 255;
    return (v * 13 + 5) % 256 << 24 | v << 16 | (255 - v) << 8 | (v * 7 + 3) % 256;
}

// SDL's software renderer drawing into an ARGB8888 target texture of Width x Rows, which starts as
// UnderPixel, and reading it back.
struct SdlTarget {
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, Width, Rows, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(window);
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, Width, Rows);

    SdlTarget() {
        std::vector<std::uint32_t> under;
        for (int y = 0; y < Rows; ++y)
            for (int x = 0; x < Width; ++x) under.push_back(UnderPixel(x, y));
        SDL_UpdateTexture(target, nullptr, under.data(), Width * 4);
        SDL_SetRenderTarget(renderer, target);
    }
    ~SdlTarget() {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(target);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(window);
    }
    std::vector<std::uint32_t> Pixels() {
        std::vector<std::uint32_t> pixels(std::size_t(Width) * Rows);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), Width * 4);
        return pixels;
    }
};

std::vector<std::uint32_t> UnderPixels() {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Width; ++x) pixels.push_back(UnderPixel(x, y));
    return pixels;
}

void ExpectSamePixels(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& sdls,
                      const char* what) {
    ASSERT_EQ(ours.size(), sdls.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i], sdls[i]) << what << ": pixel " << i % Width << " of row " << i / Width << ": "
                                    << std::hex << ours[i] << " instead of " << sdls[i];
}

// What SDL's software renderer makes of a copy of the source, a Width x Rows texture of the format, tinted
// and faded as given, blended over UnderPixels.
std::vector<std::uint32_t> SdlsCopy(const std::vector<std::uint32_t>& source, Uint32 format, SDL_Color tint) {
    SdlTarget sdl;
    EXPECT_TRUE(sdl.renderer && sdl.target) << SDL_GetError();
    SDL_Texture* copied = SDL_CreateTexture(sdl.renderer, format, SDL_TEXTUREACCESS_STATIC, Width, Rows);
    SDL_UpdateTexture(copied, nullptr, source.data(), Width * 4);
    SDL_SetTextureBlendMode(copied, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(copied, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(copied, tint.a);
    SDL_RenderCopy(sdl.renderer, copied, nullptr, nullptr);
    std::vector<std::uint32_t> pixels = sdl.Pixels();
    SDL_DestroyTexture(copied);
    return pixels;
}

// Row y is filled with a colour of alpha y: every alpha over every under value.
TEST(Blend, AFillOfEveryAlphaOverEveryValueGivesSdlsPixels) {
    SdlTarget sdl;
    ASSERT_TRUE(sdl.renderer && sdl.target) << SDL_GetError();
    std::vector<std::uint32_t> ours = UnderPixels();
    std::mt19937 random(7);
    SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
    for (int y = 0; y < Rows; ++y) {
        const auto r = Uint8(random()), g = Uint8(random()), b = Uint8(random()), a = Uint8(y);
        SDL_SetRenderDrawColor(sdl.renderer, r, g, b, a);
        const SDL_Rect row = {0, y, Width, 1};
        SDL_RenderFillRect(sdl.renderer, &row);
        BlendSolid(ours.data() + std::size_t(y) * Width, Width, Width, 1, r, g, b, a);
    }
    ExpectSamePixels(ours, sdl.Pixels(), "fill");
}

// A source whose pixel x of row y has alpha x and colour channels running through all values, copied tinted:
// the tints cover a white one at part opacity (SDL's tinted path still), colours at full and part opacity,
// black, and a tint whose alpha nearly clears the source.
TEST(Blend, ATintedCopyOfEveryAlphaOverEveryValueGivesSdlsPixels) {
    const SDL_Color tints[] = {{255, 255, 255, 200}, {255, 255, 0, 255}, {255, 240, 192, 255},
                               {10, 200, 90, 128},   {0, 0, 0, 255},     {255, 255, 255, 1}};
    std::vector<std::uint32_t> source;
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Width; ++x)
            source.push_back(std::uint32_t(x & 255) << 24 | (UnderPixel(y, x) & 0xFFFFFF));
    for (const SDL_Color& tint : tints) {
        std::vector<std::uint32_t> ours = UnderPixels();
        BlendTinted(ours.data(), Width, source.data(), Width, Width, Rows, tint.r, tint.g, tint.b, tint.a);
        ExpectSamePixels(ours, SdlsCopy(source, SDL_PIXELFORMAT_ARGB8888, tint), "tinted copy");
    }
}

// The alpha of a copied source's pixel x in row y: x in the upper half (every alpha, clear and opaque among
// them), and in the lower half whole groups of four clear, opaque or of alpha x in turn, as most of a picture
// with transparency is.
unsigned CopiedAlpha(int x, int y) {
    if (y < Rows / 2) return unsigned(x) & 255;
    switch (x / 4 % 3) {
    case 0:
        return 0;
    case 1:
        return 255;
    default:
        return unsigned(x) & 255;
    }
}

// A source whose colour channels run through all values, copied with its own transparency, neither tinted nor
// faded.
TEST(Blend, ACopyWithItsOwnTransparencyOverEveryValueGivesSdlsPixels) {
    ASSERT_TRUE(BlendCopiedMatchesSdl())
        << "built without SSE2: the drawing layer leaves these copies to SDL";
    std::vector<std::uint32_t> source;
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Width; ++x)
            source.push_back(CopiedAlpha(x, y) << 24 | (UnderPixel(y, x) & 0xFFFFFF));
    std::vector<std::uint32_t> ours = UnderPixels();
    BlendCopied(ours.data(), Width, source.data(), Width, Width, Rows);
    ExpectSamePixels(ours, SdlsCopy(source, SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255}),
                     "copy with its own transparency");
}

// An opaque source (of pixels without an alpha channel) over every under value, faded to every alpha between
// clear and opaque.
TEST(Blend, AFadedOpaqueCopyOfEveryAlphaOverEveryValueGivesSdlsPixels) {
    ASSERT_TRUE(BlendCopiedMatchesSdl());
    std::vector<std::uint32_t> source;
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Width; ++x) source.push_back(UnderPixel(y + 77, x) | 0xFF000000u);
    for (int alpha = 1; alpha < 255; ++alpha) {
        SCOPED_TRACE(alpha);
        std::vector<std::uint32_t> ours = UnderPixels();
        BlendFaded(ours.data(), Width, source.data(), Width, Width, Rows, Uint8(alpha));
        ExpectSamePixels(ours, SdlsCopy(source, SDL_PIXELFORMAT_RGB888, {255, 255, 255, Uint8(alpha)}),
                         "faded copy");
    }
}

} // namespace
