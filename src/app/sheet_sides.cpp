// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sheet_sides.h"

#include "scores/help.h"
#include "screen/layout.h"
#include "ui/audio_toggles.h"

#include <algorithm>
#include <cmath>

namespace {

// Divides by the step, rounds up and multiplies back: a side of 70 makes 3 steps, so 96, while an
// exact 64 stays 64. A side of zero or less still gives one step, 32.
int RoundedUpToStep(double side) {
    return std::max(1, int(std::ceil(side / TileSideStep))) * TileSideStep;
}

} // namespace

SheetSides SheetSidesForWindow(int width, int height) {
    const double cell = LayoutFor(width, height, 0, 0).CellSize;
    // The board and the help draw from the same token sheet, so the larger of their two sides
    // decides.
    const double tokens = std::max(cell, HelpTokenSide(width, height));
    return {RoundedUpToStep(tokens), RoundedUpToStep(AudioIconSide(width, height))};
}

SheetSides SheetSidesForDisplays(const std::vector<RtDisplaySize>& displays) {
    if (displays.empty()) return SheetSidesForWindow(UnknownDisplay.width, UnknownDisplay.height);
    SheetSides largest{};
    for (const RtDisplaySize& display : displays) {
        const SheetSides sides = SheetSidesForWindow(display.width, display.height);
        // Each side keeps its own maximum, so the two may come from different displays.
        largest.tokens = std::max(largest.tokens, sides.tokens);
        largest.icons = std::max(largest.icons, sides.icons);
    }
    return largest;
}
