// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's linear stretch samples each axis in 16.16 fixed point from the first pixel's centre, with weights
// of 7 bits: a row of the stretched picture mixes two source rows, each channel as
//   mixed = upper * (128 - f) + lower * f            (16 bits, at most 255 * 128)
// and each of its pixels two mixed columns, as
//   pixel = (left * (128 - g) + right * g) >> 14      (g: the column's fraction)
// Pixels before the first sample's centre or past the last one's take the edge pixel alone. Here each row's
// sources and every column's sources and weights are laid out once for the stretch, the mixed row is worked
// out once for all the pixels of the row that read it, four source pixels at a time, and the pixels four at
// a time; a picture doubled in both directions takes a shorter way with the same sums (DoubleColumns).
#include "platform/stretch.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int FractionBits = 7;
constexpr int WholeWeight = 1 << FractionBits;
constexpr int FixedOne = 1 << 16;
constexpr int LargestSide = 65535;

// One axis of a stretch: the first sample and the step between samples in source pixels (16.16 fixed point),
// and how many samples fall before the first source pixel's centre or past the last one's.
struct Axis {
    int first = 0, step = 0, before = 0, after = 0;
};

Axis LayOut(int from, int to) {
    Axis axis;
    axis.step = int((std::uint32_t(from) << 16) / std::uint32_t(to));
    // Half a step, rounded to the nearest 16.16 value, less half a source pixel.
    axis.first = int((std::int64_t(axis.step) * (FixedOne / 2) + FixedOne / 2) >> 16) - FixedOne / 2;
    int at = axis.first;
    for (int i = 0; i < to; ++i, at += axis.step) {
        if (at < 0)
            ++axis.before;
        else if (int(std::uint32_t(at) >> 16) > from - 2)
            ++axis.after;
    }
    return axis;
}

int WholePart(int at) {
    return int(std::uint32_t(at) >> 16);
}

int Fraction(int at) {
    return (at >> (16 - FractionBits)) & (WholeWeight - 1);
}

std::uint32_t WeightPair(int rightWeight) {
    return std::uint32_t(WholeWeight - rightWeight) | std::uint32_t(rightWeight) << 16;
}

// The row mixed from two source rows, each source pixel's channels in four 16-bit lanes; one pixel more,
// left at 0, for the right sample of the last column, whose weight is 0.
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, int width, int upperWeight,
             int lowerWeight, std::int16_t* mixed) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i upperLanes = _mm_set1_epi16(short(upperWeight)),
                  lowerLanes = _mm_set1_epi16(short(lowerWeight));
    for (; x + 4 <= width; x += 4) {
        const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), upperLanes),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), lowerLanes));
        const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), upperLanes),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), lowerLanes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + 4 * x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + 4 * x + 8), high);
    }
#endif
    for (; x < width; ++x)
        for (int channel = 0; channel < 4; ++channel) {
            const int shift = 8 * channel;
            mixed[4 * x + channel] = std::int16_t(int(upper[x] >> shift & 255) * upperWeight +
                                                  int(lower[x] >> shift & 255) * lowerWeight);
        }
    for (int channel = 0; channel < 4; ++channel) mixed[4 * width + channel] = 0;
}

// The mixed row as pairs: for every source column its four channels each beside the next column's, so that
// one multiply-add weighs both samples of a pixel.
void PairColumns(const std::int16_t* mixed, int width, std::int16_t* paired) {
    int c = 0;
#if defined(__SSE2__)
    for (; c + 2 <= width; c += 2) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * c));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * c + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(paired + 8 * c), _mm_unpacklo_epi16(here, next));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(paired + 8 * c + 8), _mm_unpackhi_epi16(here, next));
    }
#endif
    for (; c < width; ++c)
        for (int channel = 0; channel < 4; ++channel) {
            paired[8 * c + 2 * channel] = mixed[4 * c + channel];
            paired[8 * c + 2 * channel + 1] = mixed[4 * c + 4 + channel];
        }
}

std::uint32_t MixPixel(const std::int16_t* paired, int column, std::uint32_t weights) {
    const int left = int(weights & 0xFFFF), right = int(weights >> 16);
    std::uint32_t pixel = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const std::int16_t* samples = paired + 8 * column + 2 * channel;
        pixel |= std::uint32_t((samples[0] * left + samples[1] * right) >> (2 * FractionBits))
                 << (8 * channel);
    }
    return pixel;
}

// A picture stretched to exactly twice its width and height samples every source pixel a quarter and three
// quarters of the way to the next one: all its weights are multiples of 32 (of 128), so every sum fits 16
// bits with the weights divided by 32, and a pixel is (left * (4 - g) + right * g) >> 4 of the mixed row,
// with g 1 or 3, alternately, and the edge pixels alone. Twice as many pixels go through each instruction.
constexpr int QuarterBits = 4; // weights of 4 each way instead of 128: 4 * 4 = 1 << 4

std::uint32_t DoubledPixel(const std::int16_t* mixed, int left, int leftWeight, int right) {
    std::uint32_t pixel = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const int sum =
            mixed[4 * left + channel] * leftWeight + mixed[4 * right + channel] * (4 - leftWeight);
        pixel |= std::uint32_t(sum >> QuarterBits) << (8 * channel);
    }
    return pixel;
}

// Row pixels 2c + 1 and 2c + 2 lie between source columns c and c + 1.
void DoubleColumns(const std::int16_t* mixed, int fromWidth, std::uint32_t* row) {
    row[0] = DoubledPixel(mixed, 0, 4, 0);
    int c = 0;
#if defined(__SSE2__)
    for (; c + 3 <= fromWidth; c += 2) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * c));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * c + 4));
        const __m128i nearHere = _mm_add_epi16(_mm_add_epi16(here, _mm_slli_epi16(here, 1)), next);
        const __m128i nearNext = _mm_add_epi16(_mm_add_epi16(next, _mm_slli_epi16(next, 1)), here);
        const __m128i first = _mm_srli_epi16(_mm_unpacklo_epi64(nearHere, nearNext), QuarterBits);
        const __m128i second = _mm_srli_epi16(_mm_unpackhi_epi64(nearHere, nearNext), QuarterBits);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * c + 1), _mm_packus_epi16(first, second));
    }
#endif
    for (; c + 1 < fromWidth; ++c) {
        row[2 * c + 1] = DoubledPixel(mixed, c, 3, c + 1);
        row[2 * c + 2] = DoubledPixel(mixed, c, 1, c + 1);
    }
    row[2 * fromWidth - 1] = DoubledPixel(mixed, fromWidth - 1, 4, 0);
}

#if defined(__SSE2__)
// One pixel in four 32-bit lanes: its samples' channels, paired, each pair weighted.
__m128i MixLanes(const std::int16_t* paired, int column, const std::uint32_t* weights) {
    const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(paired + 8 * column));
    const __m128i weighted =
        _mm_madd_epi16(samples, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)));
    return _mm_srli_epi32(weighted, 2 * FractionBits);
}
#endif

// A picture shrunk in width reads fewer source columns than its row has: each pixel mixes its own two samples
// of both source rows, without a mixed row. Its right edge pixels read the last two columns, weighing the
// first of them 0, so that nothing past a row is read.
std::uint32_t GatheredPixel(const std::uint32_t* upper, const std::uint32_t* lower, int upperWeight,
                            int lowerWeight, int column, std::uint32_t weights) {
    const int left = int(weights & 0xFFFF), right = int(weights >> 16);
    std::uint32_t pixel = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto mixed = [&](int c) {
            return int(upper[c] >> shift & 255) * upperWeight + int(lower[c] >> shift & 255) * lowerWeight;
        };
        pixel |= std::uint32_t((mixed(column) * left + mixed(column + 1) * right) >> (2 * FractionBits))
                 << shift;
    }
    return pixel;
}

#if defined(__SSE2__)
__m128i GatheredLanes(const std::uint32_t* upper, const std::uint32_t* lower, __m128i upperWeight,
                      __m128i lowerWeight, int column, const std::uint32_t* weights) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + column)), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + column)), zero);
    const __m128i mixed =
        _mm_add_epi16(_mm_mullo_epi16(top, upperWeight), _mm_mullo_epi16(bottom, lowerWeight));
    const __m128i samples = _mm_unpacklo_epi16(mixed, _mm_srli_si128(mixed, 8));
    const __m128i weighted =
        _mm_madd_epi16(samples, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)));
    return _mm_srli_epi32(weighted, 2 * FractionBits);
}
#endif

void GatherColumns(const LinearStretch& plan, const std::uint32_t* upper, const std::uint32_t* lower,
                   int upperWeight, int lowerWeight, std::uint32_t* row) {
    const int* columns = plan.columns.data();
    const std::uint32_t* weights = plan.weights.data();
    int x = 0;
#if defined(__SSE2__)
    const __m128i up = _mm_set1_epi16(short(upperWeight)), down = _mm_set1_epi16(short(lowerWeight));
    for (; x + 4 <= plan.width; x += 4) {
        const __m128i first =
            _mm_packs_epi32(GatheredLanes(upper, lower, up, down, columns[x], weights + 4 * x),
                            GatheredLanes(upper, lower, up, down, columns[x + 1], weights + 4 * x + 4));
        const __m128i second =
            _mm_packs_epi32(GatheredLanes(upper, lower, up, down, columns[x + 2], weights + 4 * x + 8),
                            GatheredLanes(upper, lower, up, down, columns[x + 3], weights + 4 * x + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(first, second));
    }
#endif
    for (; x < plan.width; ++x)
        row[x] = GatheredPixel(upper, lower, upperWeight, lowerWeight, columns[x], weights[4 * x]);
}

void MixColumns(const LinearStretch& plan, const std::int16_t* paired, std::uint32_t* row) {
    const int* columns = plan.columns.data();
    const std::uint32_t* weights = plan.weights.data();
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= plan.width; x += 4) {
        const __m128i first = _mm_packs_epi32(MixLanes(paired, columns[x], weights + 4 * x),
                                              MixLanes(paired, columns[x + 1], weights + 4 * x + 4));
        const __m128i second = _mm_packs_epi32(MixLanes(paired, columns[x + 2], weights + 4 * x + 8),
                                               MixLanes(paired, columns[x + 3], weights + 4 * x + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(first, second));
    }
#endif
    for (; x < plan.width; ++x) row[x] = MixPixel(paired, columns[x], weights[4 * x]);
}

// Row 2r + 1 and 2r + 2 of a doubled picture lie between source rows r and r + 1, a quarter and three
// quarters of the way; the first and the last take the edge row alone.
RowMix DoubledRow(int y, int height, int fromHeight) {
    if (y == 0 || y == height - 1) {
        const int edge = y == 0 ? 0 : fromHeight - 1;
        return {edge, edge, 4, 0};
    }
    const int upper = (y - 1) / 2, upperWeight = y % 2 ? 3 : 1;
    return {upper, upper + 1, upperWeight, 4 - upperWeight};
}

void PlanRows(LinearStretch& plan) {
    plan.rows.resize(std::size_t(plan.height));
    if (plan.doubled) {
        for (int y = 0; y < plan.height; ++y) plan.rows[y] = DoubledRow(y, plan.height, plan.fromHeight);
        return;
    }
    const Axis axis = LayOut(plan.fromHeight, plan.height);
    for (int y = 0; y < plan.height; ++y) {
        const int at = axis.first + y * axis.step;
        if (y < axis.before || y >= plan.height - axis.after) {
            const int edge = y < axis.before ? 0 : plan.fromHeight - 1; // the edge row alone
            plan.rows[y] = {edge, edge, WholeWeight, 0};
        } else {
            plan.rows[y] = {WholePart(at), WholePart(at) + 1, WholeWeight - Fraction(at), Fraction(at)};
        }
    }
}

void PlanColumns(LinearStretch& plan) {
    plan.columns.resize(std::size_t(plan.width));
    plan.weights.resize(4 * std::size_t(plan.width));
    const Axis axis = LayOut(plan.fromWidth, plan.width);
    int at = axis.first + axis.before * axis.step;
    for (int x = 0; x < plan.width; ++x) {
        std::uint32_t pair = WeightPair(0);
        if (x < axis.before) {
            plan.columns[x] = 0; // the edge pixel alone
        } else if (x >= plan.width - axis.after) {
            const bool single = plan.fromWidth == 1; // no column before the last
            plan.columns[x] = single ? 0 : plan.fromWidth - 2;
            pair = WeightPair(single ? 0 : WholeWeight);
        } else {
            plan.columns[x] = WholePart(at);
            pair = WeightPair(Fraction(at));
            at += axis.step;
        }
        std::fill_n(plan.weights.begin() + 4 * x, 4, pair);
    }
}

} // namespace

bool StretchMatchesSdl() {
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

bool PlanStretch(LinearStretch& plan, int fromWidth, int fromHeight, int width, int height) {
    if (fromWidth <= 0 || fromHeight <= 0 || width <= 0 || height <= 0 || fromWidth > LargestSide ||
        fromHeight > LargestSide || width > LargestSide || height > LargestSide)
        return false;
    plan.fromWidth = fromWidth, plan.fromHeight = fromHeight, plan.width = width, plan.height = height;
    plan.doubled = width == 2 * fromWidth && height == 2 * fromHeight;
    plan.gathered = !plan.doubled && fromWidth > width;
    PlanRows(plan);
    if (!plan.doubled) PlanColumns(plan);
    plan.mixed.resize(plan.gathered ? 0 : 4 * std::size_t(fromWidth + 1));
    plan.paired.resize(plan.doubled || plan.gathered ? 0 : 8 * std::size_t(fromWidth));
    return true;
}

void RowsStretchedFrom(const LinearStretch& plan, int firstRow, int lastRow, int& first, int& last) {
    first = plan.rows[firstRow].upper;
    last = plan.rows[lastRow - 1].lower + 1;
}

void StretchRows(LinearStretch& plan, const std::uint32_t* from, int fromPitch, int fromFirstRow,
                 int firstRow, int lastRow, std::uint32_t* to, int toPitch) {
    for (int y = firstRow; y < lastRow; ++y) {
        const RowMix& mix = plan.rows[y];
        std::uint32_t* row = to + std::ptrdiff_t(y - firstRow) * toPitch;
        const std::uint32_t* upper = from + std::ptrdiff_t(mix.upper - fromFirstRow) * fromPitch;
        const std::uint32_t* lower = from + std::ptrdiff_t(mix.lower - fromFirstRow) * fromPitch;
        if (plan.gathered) {
            GatherColumns(plan, upper, lower, mix.upperWeight, mix.lowerWeight, row);
            continue;
        }
        MixRows(upper, lower, plan.fromWidth, mix.upperWeight, mix.lowerWeight, plan.mixed.data());
        if (plan.doubled) {
            DoubleColumns(plan.mixed.data(), plan.fromWidth, row);
        } else {
            PairColumns(plan.mixed.data(), plan.fromWidth, plan.paired.data());
            MixColumns(plan, plan.paired.data(), row);
        }
    }
}
