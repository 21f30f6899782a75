// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own blending gives, pixel for pixel, what its formulas say (references written out one pixel and
// one channel at a time), and within SDL's rounding what SDL's software renderer gives for the same fill or
// copy: every under value of every channel, every alpha, rows whose width is not a multiple of four.
#include "platform/blend.h"
#include "platform/draw_shared.h"

#include "support/sdl_tolerance.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

void ExpectSamePixels(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& expected,
                      const char* what) {
    ASSERT_EQ(ours.size(), expected.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i], expected[i]) << what << ": pixel " << i % Width << " of row " << i / Width << ": "
                                        << std::hex << ours[i] << " instead of " << expected[i];
}

void ExpectSdlsPixels(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& sdls,
                      const char* what, int tolerance = SdlRoundingTolerance) {
    ASSERT_EQ(ours.size(), sdls.size());
    const PixelsBeyond beyond = CompareWithSdl(ours, sdls, tolerance);
    if (beyond.first < 0) return;
    const std::size_t i = std::size_t(beyond.first);
    ADD_FAILURE() << what << ": pixel " << i % Width << " of row " << i / Width << ": " << std::hex << ours[i]
                  << " where SDL has " << sdls[i] << std::dec << ", further than " << tolerance
                  << " (the largest distance: " << beyond.largest << ")";
}

// The references: each formula of the game's blending applied to one channel of one pixel.
unsigned Channel(std::uint32_t pixel, int shift) {
    return pixel >> shift & 255;
}

// Each pixel of under with what formula(under channel, source channel, shift) gives for each channel.
template <typename Formula>
std::vector<std::uint32_t> Reference(std::vector<std::uint32_t> under, const std::vector<std::uint32_t>& source,
                                     Formula formula) {
    for (std::size_t i = 0; i < under.size(); ++i) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= std::uint32_t(formula(Channel(under[i], shift), source[i], shift)) << shift;
        under[i] = out;
    }
    return under;
}

// A colour c of alpha a over u: u * (255 - a) / 255 + c * a / 255, each division rounded down; the alpha
// channel takes a for c.
unsigned BlendedChannel(unsigned u, unsigned c, unsigned a) {
    return u * (255 - a) / 255 + c * a / 255;
}

// The fill of row y: its colour (r, g, b, a) in the "source" of every pixel of the row.
std::vector<std::uint32_t> FillReference(const std::vector<std::uint32_t>& rowColours) {
    std::vector<std::uint32_t> colours;
    for (const std::uint32_t colour : rowColours) colours.insert(colours.end(), Width, colour);
    return Reference(UnderPixels(), colours, [](unsigned u, std::uint32_t colour, int shift) {
        const unsigned a = Channel(colour, 24);
        return BlendedChannel(u, shift == 24 ? 255 : Channel(colour, shift), a);
    });
}

// A tinted copy: the source's channels and alpha times the tint's / 255, then blended as a fill.
std::vector<std::uint32_t> TintedReference(const std::vector<std::uint32_t>& source, SDL_Color tint) {
    const unsigned tints[4] = {tint.b, tint.g, tint.r, tint.a};
    return Reference(UnderPixels(), source, [&tints](unsigned u, std::uint32_t pixel, int shift) {
        const unsigned a = Channel(pixel, 24) * tints[3] / 255;
        return BlendedChannel(u, shift == 24 ? 255 : Channel(pixel, shift) * tints[shift / 8] / 255, a);
    });
}

// A copy with its own transparency: left where clear, copied where opaque, else
// min(255, (source * alpha >> 8) + (under * (255 - alpha) >> 8)) with source * 255 for the alpha channel.
std::vector<std::uint32_t> CopiedReference(const std::vector<std::uint32_t>& source) {
    return Reference(UnderPixels(), source, [](unsigned u, std::uint32_t pixel, int shift) {
        const unsigned a = Channel(pixel, 24);
        if (a == 0) return u;
        if (a == 255) return Channel(pixel, shift);
        return std::min(255u, (Channel(pixel, shift) * (shift == 24 ? 255 : a) >> 8) + (u * (255 - a) >> 8));
    });
}

// An opaque copy faded to alpha a: under + ((source - under) * a >> 8), in 16-bit sums that wrap and one
// byte; the alpha channel opaque.
std::vector<std::uint32_t> FadedReference(const std::vector<std::uint32_t>& source, unsigned a) {
    return Reference(UnderPixels(), source, [a](unsigned u, std::uint32_t pixel, int shift) {
        if (shift == 24) return 255u;
        const unsigned moved = (unsigned((int(Channel(pixel, shift)) - int(u)) * int(a)) & 0xFFFF) >> 8;
        return (u + moved) & 255;
    });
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
TEST(Blend, AFillOfEveryAlphaOverEveryValueGivesItsFormulasAndSdlsPixels) {
    SdlTarget sdl;
    ASSERT_TRUE(sdl.renderer && sdl.target) << SDL_GetError();
    std::vector<std::uint32_t> ours = UnderPixels();
    std::vector<std::uint32_t> rowColours;
    std::mt19937 random(7);
    SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
    for (int y = 0; y < Rows; ++y) {
        const auto r = Uint8(random()), g = Uint8(random()), b = Uint8(random()), a = Uint8(y);
        SDL_SetRenderDrawColor(sdl.renderer, r, g, b, a);
        const SDL_Rect row = {0, y, Width, 1};
        SDL_RenderFillRect(sdl.renderer, &row);
        BlendSolid(ours.data() + std::size_t(y) * Width, Width, Width, 1, r, g, b, a);
        rowColours.push_back(std::uint32_t(a) << 24 | r << 16 | g << 8 | b);
    }
    ExpectSamePixels(ours, FillReference(rowColours), "fill");
    ExpectSdlsPixels(ours, sdl.Pixels(), "fill");
}

// A source whose pixel x of row y has alpha x and colour channels running through all values, copied tinted:
// the tints cover a white one at part opacity (SDL's tinted path still), colours at full and part opacity,
// black, and a tint whose alpha nearly clears the source.
TEST(Blend, ATintedCopyOfEveryAlphaOverEveryValueGivesItsFormulasAndSdlsPixels) {
    const SDL_Color tints[] = {{255, 255, 255, 200}, {255, 255, 0, 255}, {255, 240, 192, 255},
                               {10, 200, 90, 128},   {0, 0, 0, 255},     {255, 255, 255, 1}};
    std::vector<std::uint32_t> source;
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Width; ++x)
            source.push_back(std::uint32_t(x & 255) << 24 | (UnderPixel(y, x) & 0xFFFFFF));
    for (const SDL_Color& tint : tints) {
        std::vector<std::uint32_t> ours = UnderPixels();
        BlendTinted(ours.data(), Width, source.data(), Width, Width, Rows, tint.r, tint.g, tint.b, tint.a);
        ExpectSamePixels(ours, TintedReference(source, tint), "tinted copy");
        ExpectSdlsPixels(ours, SdlsCopy(source, SDL_PIXELFORMAT_ARGB8888, tint), "tinted copy");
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
TEST(Blend, ACopyWithItsOwnTransparencyOverEveryValueGivesItsFormulasAndSdlsPixels) {
    ASSERT_TRUE(BlendCopiedMatchesSdl())
        << "built without SSE2: the drawing layer leaves these copies to SDL";
    std::vector<std::uint32_t> source;
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Width; ++x)
            source.push_back(CopiedAlpha(x, y) << 24 | (UnderPixel(y, x) & 0xFFFFFF));
    std::vector<std::uint32_t> ours = UnderPixels();
    BlendCopied(ours.data(), Width, source.data(), Width, Width, Rows);
    ExpectSamePixels(ours, CopiedReference(source), "copy with its own transparency");
    ExpectSdlsPixels(ours, SdlsCopy(source, SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255}),
                     "copy with its own transparency");
}

// An opaque source over every under value, faded to every alpha between clear and opaque, against SDL's copy
// of it in the format the drawing layer hands SDL such copies in.
TEST(Blend, AFadedOpaqueCopyOfEveryAlphaOverEveryValueGivesItsFormulasAndSdlsPixels) {
    ASSERT_TRUE(BlendCopiedMatchesSdl());
    const Uint32 format = FadedOpaqueCopyFormat(SdlTarget().renderer);
    std::vector<std::uint32_t> source;
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Width; ++x) source.push_back(UnderPixel(y + 77, x) | 0xFF000000u);
    for (int alpha = 1; alpha < 255; ++alpha) {
        SCOPED_TRACE(alpha);
        std::vector<std::uint32_t> ours = UnderPixels();
        BlendFaded(ours.data(), Width, source.data(), Width, Width, Rows, Uint8(alpha));
        ExpectSamePixels(ours, FadedReference(source, unsigned(alpha)), "faded copy");
        ExpectSdlsPixels(ours, SdlsCopy(source, format, {255, 255, 255, Uint8(alpha)}), "faded copy",
                         SdlFadedCopyTolerance);
    }
}

// SDL's copy, of the format, of `width` x Rows green pixels faded to 102 over (64, 128, 255): the first row.
std::vector<std::uint32_t> SdlsFadedGreenRow(Uint32 format, int width) {
    SdlTarget sdl;
    EXPECT_TRUE(sdl.renderer && sdl.target) << SDL_GetError();
    SDL_SetRenderDrawColor(sdl.renderer, 64, 128, 255, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_Texture* copied = SDL_CreateTexture(sdl.renderer, format, SDL_TEXTUREACCESS_STATIC, width, Rows);
    const std::vector<std::uint32_t> green(std::size_t(width) * Rows, 0xFF00FF00u);
    SDL_UpdateTexture(copied, nullptr, green.data(), width * 4);
    SDL_SetTextureBlendMode(copied, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(copied, 102);
    const SDL_Rect where = {0, 0, width, Rows};
    SDL_RenderCopy(sdl.renderer, copied, nullptr, &where);
    SDL_DestroyTexture(copied);
    const std::vector<std::uint32_t> pixels = sdl.Pixels();
    return {pixels.begin(), pixels.begin() + width};
}

// Where the drawing layer hands SDL faded copies of opaque pictures as ARGB8888, SDL's software renderer blends
// RGB888 ones wrongly, and exactly so: the last (width mod 4) pixels of a row keep the red and green under them
// and take only the blue; elsewhere SDL blends RGB888 rows right. ARGB8888 rows come out right everywhere.
// Rows of every width from 1 to 12.
TEST(Blend, SdlFadesRgbRowEndsWronglyJustWhereTheDrawingLayerHandsItArgb) {
    const bool argb = FadedOpaqueCopyFormat(SdlTarget().renderer) == SDL_PIXELFORMAT_ARGB8888;
    const std::uint32_t under = 0xFF4080FF, blended = 0xFF26B299, blueOnly = 0xFF408099;
    for (int width = 1; width <= 12; ++width) {
        SCOPED_TRACE(width);
        const std::vector<std::uint32_t> rgb = SdlsFadedGreenRow(SDL_PIXELFORMAT_RGB888, width),
                                         withAlpha = SdlsFadedGreenRow(SDL_PIXELFORMAT_ARGB8888, width);
        for (int x = 0; x < width; ++x) {
            const bool rowEnd = x >= width - width % 4;
            const std::uint32_t expected = argb && rowEnd ? blueOnly : blended;
            EXPECT_LE(ChannelDistance(rgb[std::size_t(x)], expected), SdlRoundingTolerance)
                << "RGB888 pixel " << x << ": " << std::hex << rgb[std::size_t(x)] << " under " << under;
            EXPECT_LE(ChannelDistance(withAlpha[std::size_t(x)], blended), SdlRoundingTolerance)
                << "ARGB8888 pixel " << x << ": " << std::hex << withAlpha[std::size_t(x)];
        }
    }
}

// The tolerance still tells a fault from SDL's rounding: the fill of every alpha and the copy with its own
// transparency made deliberately wrong, each compared with SDL's pixels.
TEST(Blend, TheToleranceStillTellsAWrongWeightShiftOrClipFromSdlsPixels) {
    std::vector<std::uint32_t> rowColours, source;
    std::mt19937 random(11);
    for (int y = 0; y < Rows; ++y) rowColours.push_back(std::uint32_t(y) << 24 | (random() & 0xFFFFFF));
    std::vector<std::uint32_t> sdlsFill;
    {
        SdlTarget sdl;
        ASSERT_TRUE(sdl.renderer && sdl.target) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
        for (int y = 0; y < Rows; ++y) {
            const std::uint32_t c = rowColours[std::size_t(y)];
            SDL_SetRenderDrawColor(sdl.renderer, Uint8(c >> 16), Uint8(c >> 8), Uint8(c), Uint8(c >> 24));
            const SDL_Rect row = {0, y, Width, 1};
            SDL_RenderFillRect(sdl.renderer, &row);
        }
        sdlsFill = sdl.Pixels();
    }
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Width; ++x) source.push_back(CopiedAlpha(x, y) << 24 | (UnderPixel(y, x) & 0xFFFFFF));
    const std::vector<std::uint32_t> sdlsCopy = SdlsCopy(source, SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255});
    std::vector<std::uint32_t> colours;
    for (const std::uint32_t colour : rowColours) colours.insert(colours.end(), Width, colour);

    using Formula = std::function<unsigned(unsigned u, unsigned c, unsigned a)>;
    struct Case {
        const char* name;
        bool copy; // against SDL's copy, else against its fill
        Formula formula;
    } const cases[] = {
        {"the colour weighted by half its alpha", false,
         [](unsigned u, unsigned c, unsigned a) { return u * (255 - a) / 255 + c * (a / 2) / 255; }},
        {"the weights of the colour and of the pixel under it swapped", false,
         [](unsigned u, unsigned c, unsigned a) { return u * a / 255 + c * (255 - a) / 255; }},
        {"the copy's sums shifted by 7 instead of 8", true,
         [](unsigned u, unsigned c, unsigned a) {
             return a == 0 ? u : a == 255 ? c : std::min(255u, (c * a >> 7) + (u * (255 - a) >> 8));
         }},
        {"the copy's pixels under a clear source blended, not left", true,
         [](unsigned u, unsigned c, unsigned a) {
             return a == 255 ? c : std::min(255u, (c * a >> 8) + (u * (255 - a) >> 8)) / 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t>& from = c.copy ? source : colours;
        const std::vector<std::uint32_t> wrong = Reference(UnderPixels(), from, [&](unsigned u, std::uint32_t p, int shift) {
            const unsigned a = Channel(p, 24), value = shift == 24 ? 255 : Channel(p, shift);
            return c.formula(u, value, a) & 255;
        });
        EXPECT_GE(CompareWithSdl(wrong, c.copy ? sdlsCopy : sdlsFill).first, 0) << "taken for SDL's rounding";
    }

    // The right fill, one pixel short of the end of every row, as a clip one pixel off would leave it.
    std::vector<std::uint32_t> clipped = UnderPixels();
    for (int y = 0; y < Rows; ++y) {
        const std::uint32_t c = rowColours[std::size_t(y)];
        BlendSolid(clipped.data() + std::size_t(y) * Width, Width, Width - 1, 1, Uint8(c >> 16), Uint8(c >> 8),
                   Uint8(c), Uint8(c >> 24));
    }
    EXPECT_GE(CompareWithSdl(clipped, sdlsFill).first, 0) << "a clip one pixel short taken for SDL's rounding";
}

} // namespace
