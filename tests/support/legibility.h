// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Legibility of text on its ground, measured as the contrast ratio of the two colours' relative luminances
// (the measure of the web's accessibility guidelines): 1 for equal colours, 21 for black on white.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The least contrast that small text needs to be read comfortably.
constexpr double TextContrast = 4.5;

struct Colour {
    double r = 0, g = 0, b = 0; // 0..255, sRGB
};

constexpr Colour ColourOf(std::uint32_t rgb) {
    return {double(rgb >> 16 & 255), double(rgb >> 8 & 255), double(rgb & 255)};
}

inline double RelativeLuminance(Colour c) {
    auto linear = [](double channel) {
        const double v = channel / 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

inline double Contrast(Colour a, Colour b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// top drawn over ground with the given opacity (0..1).
inline Colour Over(Colour ground, Colour top, double opacity) {
    return {ground.r + (top.r - ground.r) * opacity, ground.g + (top.g - ground.g) * opacity,
            ground.b + (top.b - ground.b) * opacity};
}
