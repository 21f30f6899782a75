// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shrink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A pixel's alpha and its colours multiplied by alpha, summed over an area.
struct Premultiplied {
    double a = 0, r = 0, g = 0, b = 0;
};

void AddWeighted(Premultiplied& sum, std::uint32_t argb, double weight) {
    const double alpha = double(argb >> 24) * weight;
    sum.a += alpha;
    sum.r += double(argb >> 16 & 255) * alpha;
    sum.g += double(argb >> 8 & 255) * alpha;
    sum.b += double(argb & 255) * alpha;
}

void AddWeighted(Premultiplied& sum, const Premultiplied& part, double weight) {
    sum.a += part.a * weight;
    sum.r += part.r * weight;
    sum.g += part.g * weight;
    sum.b += part.b * weight;
}

std::uint32_t Channel(double value) {
    return std::uint32_t(std::clamp(std::lround(value), 0L, 255L));
}

// Back to straight alpha: the area's mean alpha, and its colours divided by the alpha they were weighted by.
std::uint32_t Straight(const Premultiplied& sum, double area) {
    if (sum.a <= 0) return 0;
    return Channel(sum.a / area) << 24 | Channel(sum.r / sum.a) << 16 | Channel(sum.g / sum.a) << 8 |
           Channel(sum.b / sum.a);
}

// Calls add(index, weight) for every source pixel that the span [start, start + length) overlaps, with the
// share of the pixel it covers.
template <typename Add>
void ForEachCovered(double start, double length, int limit, Add add) {
    const double end = start + length;
    for (int i = int(std::floor(start)); i < limit && i < end; ++i) {
        const double weight = std::min(end, i + 1.0) - std::max(start, double(i));
        if (weight > 0) add(i, weight);
    }
}

} // namespace

void ShrunkSize(int width, int height, int largestHeight, int& shrunkWidth, int& shrunkHeight) {
    shrunkWidth = width;
    shrunkHeight = height;
    if (largestHeight <= 0 || height <= largestHeight) return;
    shrunkHeight = largestHeight;
    shrunkWidth = std::max(1, int(std::lround(double(width) * largestHeight / height)));
}

void ShrinkArgb(const std::uint32_t* from, int width, int height, int fromPitch, std::uint32_t* to,
                int toWidth, int toHeight, int toPitch) {
    const double stepX = double(width) / toWidth, stepY = double(height) / toHeight;
    std::vector<Premultiplied> rowSums(std::size_t(width), Premultiplied{});
    for (int y = 0; y < toHeight; ++y) {
        // The source rows this row covers, summed column by column, then each pixel's columns summed.
        std::fill(rowSums.begin(), rowSums.end(), Premultiplied{});
        ForEachCovered(y * stepY, stepY, height, [&](int row, double weight) {
            const std::uint32_t* line = from + std::ptrdiff_t(row) * fromPitch;
            for (int x = 0; x < width; ++x) AddWeighted(rowSums[std::size_t(x)], line[x], weight);
        });
        std::uint32_t* out = to + std::ptrdiff_t(y) * toPitch;
        for (int x = 0; x < toWidth; ++x) {
            Premultiplied sum{};
            ForEachCovered(x * stepX, stepX, width, [&](int column, double weight) {
                AddWeighted(sum, rowSums[std::size_t(column)], weight);
            });
            out[x] = Straight(sum, stepX * stepY);
        }
    }
}
