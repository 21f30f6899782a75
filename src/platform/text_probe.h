// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text layer's probe, for tests and benchmarks only (the game never includes it): the texts the last
// frame drew, the text cache's counters and a switch to compare the inked parts with the whole text.
#pragma once

#include "platform/text.h"

#include <string>
#include <vector>

// A text drawn into the window's frame: the text as the game gave it, where its rendered lines lie (the whole
// text, before any cut to its box) and whether its box cut it.
struct D2TextBox {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool clipped = false;
};
// Headless runs only (tests): the texts that the last ended frame drew into the window's frame, in order; tests
// read what a screen says and measure its layout by them.
const std::vector<D2TextBox>& D2LastFrameTexts();

// How many texts have been rasterised so far (one per cache miss): tests and benchmarks check the cache by it.
long D2TextRenders();
// How many texts have been shaped for their size so far (one per miss of the measured sizes): tests check by
// it that a text measured in every frame is shaped once.
long D2TextMeasures();
// A text is blended only where its rendered pixels hold ink (the rest is fully transparent and would leave
// the frame as it was). On by default; tests turn it off to compare with the whole text blended.
void D2SetTextInkOnly(bool on);
