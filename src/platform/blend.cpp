// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's software renderer blends a colour of alpha a over a pixel channel by channel as
//   out = (255 - a) * under / 255 + colour * a / 255   (alpha: (255 - a) * under / 255 + a)
// and a tinted copy first tints each source pixel, channel times tint / 255, then blends it the same way
// with its own alpha; each division rounded down. Here four pixels go through the same sums at once in
// 16-bit lanes; the division by 255 of a product p <= 255 * 255 is taken as ((p + 1) * 257) >> 16, which is
// floor(p / 255) for every such p. A copy with transparency of its own is blended by SDL's MMX blitter as
//   out = min(255, (source * alpha >> 8) + (under * (255 - alpha) >> 8))   (alpha: the same, source * 255)
// but copied where alpha is 255 and left as it was where it is 0. An opaque copy faded to alpha a is blended
// by another MMX blitter, whose sums wrap around in 16 bits and add bytes, as
//   out = (under + ((((source - under) * a) mod 65536) >> 8)) mod 256   (alpha: 255)
#include "platform/blend.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

unsigned DivideBy255(unsigned product) {
    return ((product + 1) * 257) >> 16;
}

std::uint32_t BlendPixel(std::uint32_t under, unsigned keep, std::uint32_t added) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= DivideBy255(keep * (under >> shift & 255)) << shift;
    return out + added; // no channel carries: each sum is at most 255
}

// The source pixel tinted, its colour multiplied by its alpha, then blended over the pixel under it.
std::uint32_t TintPixel(std::uint32_t under, std::uint32_t source, const unsigned tint[4]) {
    const unsigned alpha = DivideBy255((source >> 24) * tint[3]);
    std::uint32_t out = (alpha + DivideBy255((255 - alpha) * (under >> 24))) << 24;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 8 * channel;
        const unsigned tinted = DivideBy255((source >> shift & 255) * tint[channel]);
        out |= (DivideBy255(tinted * alpha) + DivideBy255((255 - alpha) * (under >> shift & 255))) << shift;
    }
    return out;
}

std::uint32_t CopyPixel(std::uint32_t under, std::uint32_t source) {
    const unsigned alpha = source >> 24;
    if (alpha == 0) return under;
    if (alpha == 255) return source;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned by = shift == 24 ? 255 : alpha;
        const unsigned sum =
            ((source >> shift & 255) * by >> 8) + ((under >> shift & 255) * (255 - alpha) >> 8);
        out |= std::min(sum, 255u) << shift;
    }
    return out;
}

std::uint32_t FadePixel(std::uint32_t under, std::uint32_t source, unsigned alpha) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int u = int(under >> shift & 255), difference = int(source >> shift & 255) - u;
        const unsigned moved = (unsigned(difference * int(alpha)) & 0xFFFF) >> 8;
        out |= ((unsigned(u) + moved) & 255) << shift;
    }
    return out;
}

#if defined(__SSE2__)
__m128i DivideBy255(__m128i products) {
    return _mm_mulhi_epu16(_mm_add_epi16(products, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

// Two pixels in 16-bit lanes (blue, green, red, alpha each); tint holds the tint in the same order.
__m128i TintLanes(__m128i under, __m128i source, __m128i tint) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i tinted = DivideBy255(_mm_mullo_epi16(source, tint));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, 0xFF), 0xFF);
    // The colour lanes times the alpha; the alpha lane times 255, which leaves it as it is.
    const __m128i by =
        _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
    const __m128i kept = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(DivideBy255(_mm_mullo_epi16(tinted, by)), DivideBy255(_mm_mullo_epi16(under, kept)));
}

void TintRow(std::uint32_t* row, const std::uint32_t* from, int width, const unsigned tint[4]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tintLanes = _mm_set_epi16(short(tint[3]), short(tint[2]), short(tint[1]), short(tint[0]),
                                            short(tint[3]), short(tint[2]), short(tint[1]), short(tint[0]));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i under = _mm_loadu_si128(at);
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i low =
            TintLanes(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi8(source, zero), tintLanes);
        const __m128i high =
            TintLanes(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi8(source, zero), tintLanes);
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
    for (; x < width; ++x) row[x] = TintPixel(row[x], from[x], tint);
}

// Four pixels at once; the rest of the row, one at a time.
void BlendRow(std::uint32_t* row, int width, unsigned keep, std::uint32_t added) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i keepLanes = _mm_set1_epi16(short(keep)), addedPixels = _mm_set1_epi32(int(added));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i low = DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), keepLanes));
        const __m128i high = DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), keepLanes));
        _mm_storeu_si128(at, _mm_add_epi8(_mm_packus_epi16(low, high), addedPixels));
    }
    for (; x < width; ++x) row[x] = BlendPixel(row[x], keep, added);
}
// Four pixels at once: each one's alpha in the lanes of its colours (255 in its own), blended both ways, and
// the opaque and the clear ones chosen as they are.
void CopyRow(std::uint32_t* row, const std::uint32_t* from, int width) {
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0), all = _mm_set1_epi16(255);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        // Most of a picture is wholly opaque or wholly clear: four such pixels are copied or left at once.
        const __m128i alphas = _mm_and_si128(source, alphaMask);
        const __m128i opaque = _mm_cmpeq_epi32(alphas, alphaMask), clear = _mm_cmpeq_epi32(alphas, zero);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(at, source);
            continue;
        }
        const __m128i under = _mm_loadu_si128(at);
        __m128i halves[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i s = half ? _mm_unpackhi_epi8(source, zero) : _mm_unpacklo_epi8(source, zero);
            const __m128i u = half ? _mm_unpackhi_epi8(under, zero) : _mm_unpacklo_epi8(under, zero);
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
            const __m128i sourceBy = _mm_or_si128(alpha, alphaLanes), underBy = _mm_xor_si128(alpha, all);
            halves[half] = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sourceBy), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(u, underBy), 8));
        }
        const __m128i blended = _mm_packus_epi16(halves[0], halves[1]);
        const __m128i chosen = _mm_or_si128(_mm_and_si128(opaque, source), _mm_andnot_si128(opaque, blended));
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(clear, under), _mm_andnot_si128(clear, chosen)));
    }
    for (; x < width; ++x) row[x] = CopyPixel(row[x], from[x]);
}
// Four pixels at once, through the very steps of SDL's blitter: the difference times alpha in 16-bit lanes
// that wrap, its high byte added to the pixel under it byte by byte.
void FadeRow(std::uint32_t* row, const std::uint32_t* from, int width, unsigned alpha) {
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i by = _mm_set_epi16(0, short(alpha), short(alpha), short(alpha), 0, short(alpha),
                                     short(alpha), short(alpha));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i under = _mm_loadu_si128(at);
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        __m128i halves[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i s = half ? _mm_unpackhi_epi8(source, zero) : _mm_unpacklo_epi8(source, zero);
            const __m128i u = half ? _mm_unpackhi_epi8(under, zero) : _mm_unpacklo_epi8(under, zero);
            const __m128i moved = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(s, u), by), 8);
            halves[half] = _mm_add_epi8(moved, u);
        }
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(halves[0], halves[1]), alphaMask));
    }
    for (; x < width; ++x) row[x] = FadePixel(row[x], from[x], alpha);
}
#else
void TintRow(std::uint32_t* row, const std::uint32_t* from, int width, const unsigned tint[4]) {
    for (int x = 0; x < width; ++x) row[x] = TintPixel(row[x], from[x], tint);
}

void BlendRow(std::uint32_t* row, int width, unsigned keep, std::uint32_t added) {
    for (int x = 0; x < width; ++x) row[x] = BlendPixel(row[x], keep, added);
}

void CopyRow(std::uint32_t* row, const std::uint32_t* from, int width) {
    for (int x = 0; x < width; ++x) row[x] = CopyPixel(row[x], from[x]);
}

void FadeRow(std::uint32_t* row, const std::uint32_t* from, int width, unsigned alpha) {
    for (int x = 0; x < width; ++x) row[x] = FadePixel(row[x], from[x], alpha);
}
#endif

} // namespace

void BlendSolid(std::uint32_t* pixels, int pitch, int width, int height, std::uint8_t r, std::uint8_t g,
                std::uint8_t b, std::uint8_t a) {
    const std::uint32_t added =
        std::uint32_t(a) << 24 | DivideBy255(r * a) << 16 | DivideBy255(g * a) << 8 | DivideBy255(b * a);
    for (int y = 0; y < height; ++y) BlendRow(pixels + std::ptrdiff_t(y) * pitch, width, 255u - a, added);
}

void BlendTinted(std::uint32_t* pixels, int pitch, const std::uint32_t* from, int fromPitch, int width,
                 int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const unsigned tint[4] = {b, g, r, a};
    for (int y = 0; y < height; ++y)
        TintRow(pixels + std::ptrdiff_t(y) * pitch, from + std::ptrdiff_t(y) * fromPitch, width, tint);
}

bool BlendCopiedMatchesSdl() {
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

void BlendCopied(std::uint32_t* pixels, int pitch, const std::uint32_t* from, int fromPitch, int width,
                 int height) {
    for (int y = 0; y < height; ++y)
        CopyRow(pixels + std::ptrdiff_t(y) * pitch, from + std::ptrdiff_t(y) * fromPitch, width);
}

void BlendFaded(std::uint32_t* pixels, int pitch, const std::uint32_t* from, int fromPitch, int width,
                int height, std::uint8_t a) {
    for (int y = 0; y < height; ++y)
        FadeRow(pixels + std::ptrdiff_t(y) * pitch, from + std::ptrdiff_t(y) * fromPitch, width, a);
}
