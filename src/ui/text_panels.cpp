// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text helpers that never hand the drawing layer an empty text, and nine-slice panels.
#include "ui/text_panels.h"

#include "platform/runtime.h"
#include "platform/text.h"
#include "ui/assets.h"

#include <algorithm>
#include <cmath>

namespace {

// One space stands for an empty text (appended rather than assigned: GCC 12 warns wrongly on the assignment).
void NeverEmpty(std::string& text) {
    if (text.empty()) text.push_back(' ');
}

NineSlicePiece Piece(double x, double y, double w, double h, double sx, double sy, double cell) {
    return {x, y, w, h, sx, sy, cell, cell};
}
} // namespace

// The smaller ratio keeps a layout inside both sides: a 1920 x 720 window gives min(1.5, 1) = 1.
double WindowScale() {
    return std::min(RtClientWidth() / ReferenceWidth, RtClientHeight() / ReferenceHeight);
}

double WindowTextSize(double referencePixels) {
    // At scale 0.5 a design size of 20 gives max(10, 12) = 12, while a design size of 8 stays 8
    // instead of shrinking to 4.
    return std::max(referencePixels * WindowScale(), std::min(referencePixels, LegibleTextPixels));
}

// The text is taken by value here and in the two functions below, so that NeverEmpty can change it
// without touching the caller's string.
void MeasureText(std::string text, double& width, double& height) {
    NeverEmpty(text);
    D2TextSize(text, width, height);
}

void PutText(double x, double y, std::string text, const D2Paint& brush) {
    NeverEmpty(text);
    D2Text(x, y, text, brush);
}

void PutTextBox(double x1, double y1, double x2, double y2, std::string text, int flags, const D2Paint& brush) {
    NeverEmpty(text);
    D2DrawText(x1, y1, x2, y2, text, flags, brush);
}

// Fills out from the front and returns how many pieces were written; entries past that count are
// left untouched, so callers must stop there. Corners come first, then the edges and the middle
// where there is room for them.
int NineSlicePieces(double x1, double y1, double x2, double y2, double s, NineSlicePiece out[9], double cell) {
    // Both corners are inclusive, hence the + 1: from 0 to 95 is 96 pixels.
    double w = std::round(x2 + 1 - x1);
    double h = std::round(y2 + 1 - y1);
    // Two corners would fill or exceed a side, leaving nothing to stretch between them. The whole
    // bitmap is then scaled into the box as a single piece, marked by a source size of 0.
    if (2 * s >= w || 2 * s >= h) {
        out[0] = {x1, y1, w, h, 0, 0, 0, 0};
        return 1;
    }
    // The far corners must end on x2 and y2 themselves: with x2 = 99 and s = 30 the right one
    // starts at 70 and covers 70 to 99.
    const double right = x2 - s + 1, bottom = y2 - s + 1;
    const double far = 2 * cell;
    int count = 0;
    out[count++] = Piece(x1, y1, s, s, 0, 0, cell);
    out[count++] = Piece(right, y1, s, s, far, 0, cell);
    out[count++] = Piece(right, bottom, s, s, far, far, cell);
    out[count++] = Piece(x1, bottom, s, s, 0, far, cell);
    // A fractional s can leave less than half a pixel between the corners: w = 100 with s = 49.8
    // leaves 0.4, which rounds to 0, and the checks below then skip those pieces.
    double innerW = std::round(w - 2 * s), innerH = std::round(h - 2 * s);
    if (innerW > 0) {
        out[count++] = Piece(x1 + s, y1, innerW, s, cell, 0, cell);
        out[count++] = Piece(x1 + s, bottom, innerW, s, cell, far, cell);
    }
    if (innerH > 0) {
        out[count++] = Piece(x1, y1 + s, s, innerH, 0, cell, cell);
        out[count++] = Piece(right, y1 + s, s, innerH, far, cell, cell);
    }
    // With room both ways this is the ninth piece, which just fills out.
    if (innerW > 0 && innerH > 0) out[count++] = Piece(x1 + s, y1 + s, innerW, innerH, cell, cell, cell);
    return count;
}

void DrawNineSlice(double x1, double y1, double x2, double y2, double s, double opacity, D2BitmapId bitmap) {
    double width = 0, height = 0;
    D2BitmapSize(bitmap, true, width, height);
    NineSlicePiece pieces[9];
    // A bitmap whose width comes back as 0 is cut with the default cell; otherwise a 192 pixel
    // wide one gives cells of 64.
    int count = NineSlicePieces(x1, y1, x2, y2, s, pieces, width > 0 ? width / 3 : NineSliceCell);
    for (int i = 0; i < count; ++i) {
        const NineSlicePiece& p = pieces[i];
        D2Put(p.x, p.y, bitmap, p.w, p.h, opacity, p.sx, p.sy, p.sw, p.sh);
    }
}

double PanelRim() {
    constexpr double DesignedRim = 30, SmallestRim = 12; // at 1280 x 720; the gold stays visible below it
    // A 1920 x 1080 window gives 30 * 1.5 = 45. The floor of 12 takes over below a scale of 0.4.
    return std::round(std::max(DesignedRim * WindowScale(), SmallestRim));
}

void DrawPanel(double x1, double y1, double x2, double y2) {
    DrawNineSlice(std::round(x1), std::round(y1), std::round(x2), std::round(y2), PanelRim(), 1, Bitmaps.panel);
}

// Staying under half the height leaves a band between the upper and lower corners: a height of 40
// gives 18, and the two take 36. A plaque no wider than two corners is still drawn as one
// stretched piece.
double PlaqueCorner(double height) { return std::floor(height * 0.45); }

void DrawPlaque(double left, double top, double right, double bottom, bool lit, double opacity) {
    // Right and bottom lie just past the plaque, whereas DrawNineSlice takes inclusive corners: a
    // box from 10 to 50 is drawn from 10 to 49, 40 pixels wide.
    DrawNineSlice(std::round(left), std::round(top), std::round(right) - 1, std::round(bottom) - 1,
                  PlaqueCorner(bottom - top), opacity, lit ? Bitmaps.buttonLit : Bitmaps.button);
}

void DrawOkButton(double x, double y, double side, bool hover) {
    if (!hover) {
        D2Put(x, y, Bitmaps.ok, side, side, 1);
        return;
    }
    constexpr double Lift = 5;
    D2DefLine(0);
    // The shadow goes down first so that the button covers most of it. The enlarged button reaches
    // Lift pixels beyond its plain box on each side, and the shadow shows as a strip of that width
    // at the left and below.
    D2PBox(x - 2 * Lift, y, x + side, y + side + 2 * Lift, D2Brush(D2Argb(100, 0, 0, 0)));
    D2Put(x - Lift, y - Lift, Bitmaps.ok, side + 2 * Lift, side + 2 * Lift, 1);
}

namespace {
double WidthOf(const std::string& text) {
    double w = 0, h = 0;
    MeasureText(text, w, h);
    return w;
}

std::vector<std::string> Words(const std::string& paragraph) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        // After the last space find gives npos, the largest size_t, so min turns it into the end
        // of the text.
        const std::size_t end = std::min(paragraph.find(' ', at), paragraph.size());
        // Runs of spaces and spaces at either end make no empty words.
        if (end > at) words.push_back(paragraph.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The last line's widow takes the last word of the line before, while that leaves it two and both fit.
void MendWidow(std::vector<std::vector<std::string>>& lines, double width) {
    if (lines.size() < 2 || lines.back().size() != 1) return;
    std::vector<std::string>& before = lines[lines.size() - 2];
    if (before.size() < 3) return;
    // Both words are copied and measured before either line changes, so a pair that is too wide
    // leaves the lines as they were.
    std::vector<std::string> last = {before.back(), lines.back().front()};
    std::string joined = last[0] + " " + last[1];
    if (WidthOf(joined) > width) return;
    before.pop_back();
    lines.back() = last;
}
} // namespace

// Fills each line greedily, keeping it as a list of words so that MendWidow can still move one,
// and joins the words only at the end. Widths are measured in the font set at the time of the
// call, so set the drawing font first.
std::vector<std::string> WrapWords(const std::string& paragraph, double width) {
    std::vector<std::vector<std::string>> lines;
    std::string current;
    for (const std::string& word : Words(paragraph)) {
        const std::string longer = current.empty() ? word : current + " " + word;
        // The candidate line is measured whole, spaces included. An empty current means the very
        // first word, which is accepted at any width, so no empty line precedes it.
        if (!current.empty() && WidthOf(longer) > width) {
            lines.emplace_back();
            current = word;
        } else {
            current = longer;
        }
        // Only the first word gets its line here; later lines are opened by the break above.
        if (lines.empty()) lines.emplace_back();
        lines.back().push_back(word);
    }
    MendWidow(lines, width);
    std::vector<std::string> out;
    for (const std::vector<std::string>& words : lines) {
        std::string line;
        for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
        out.push_back(line);
    }
    if (out.empty()) out.emplace_back();
    return out;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
    return joined;
}

// The font stays set after the return, so texts measured or wrapped next use it until another is
// chosen.
void UseHeadingFont(double size) {
    constexpr int Bold = 700, NormalStretch = 5;
    D2SetFont(D2Font("Liberation Serif", size, Bold, true, NormalStretch));
}
