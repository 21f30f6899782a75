// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics page's lines, laid out to fit the room the score table's panel gives them.
#include "scores/statistics_page.h"

#include "platform/draw.h"
#include "platform/text.h"
#include "scores/statistics.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double LineFont = 26;     // at 1280 x 720, when the box leaves room for it
constexpr double MeasuredFont = 20; // the size the lines are measured at before their size is chosen
constexpr double LineSpacing = 1.6; // a line's height in lines of its font: room for the bands
constexpr double ColumnGap = 2;     // between the labels and the numbers, in lines
constexpr double WidthRoom = 0.92;  // of the box: a margin either side and the fonts' rounding

void UseLineFont(double size) {
    constexpr int Regular = 400, NormalStretch = 5;
    D2SetFont(D2Font("arial", size, Regular, false, NormalStretch));
}

// The widest label, the widest number and the line height at the current font.
struct LineExtent {
    double label = 0, value = 0, line = 0;
};

LineExtent MeasureLines(const std::vector<StatisticsLine>& lines) {
    LineExtent extent;
    for (const StatisticsLine& line : lines) {
        double w = 0, h = 0;
        MeasureText(line.label, w, h);
        extent.label = std::max(extent.label, w);
        extent.line = std::max(extent.line, h);
        MeasureText(line.value, w, h);
        extent.value = std::max(extent.value, w);
    }
    return extent;
}

// Texts grow with their font, so one measure at a known size tells the size that fits.
double FittingFontSize(const std::vector<StatisticsLine>& lines, const TargetBox& box) {
    UseLineFont(MeasuredFont);
    const LineExtent at = MeasureLines(lines);
    const double width = at.label + ColumnGap * at.line + at.value;
    const double byWidth = MeasuredFont * WidthRoom * (box.right - box.left) / width;
    const double byHeight =
        MeasuredFont * (box.bottom - box.top) / (LineSpacing * at.line * double(lines.size()));
    return std::max(LegibleTextPixels, std::min({byWidth, byHeight, WindowTextSize(LineFont)}));
}

void PutLeft(const std::string& text, double x, double top, double height, std::uint32_t colour) {
    double w = 0, h = 0;
    MeasureText(text, w, h);
    const double y = top + (height - h) / 2;
    PutTextBox(x, y, x + w, y + h, text, 0, D2Brush(colour));
}

void PutRight(const std::string& text, double right, double top, double height, std::uint32_t colour) {
    double w = 0, h = 0;
    MeasureText(text, w, h);
    PutLeft(text, right - w, top, height, colour);
}

} // namespace

void DrawStatisticsLines(const TargetBox& box, std::uint32_t textColour, std::uint32_t bandColour) {
    const std::vector<StatisticsLine> lines = StatisticsLines(Statistics);
    UseLineFont(FittingFontSize(lines, box));
    const LineExtent extent = MeasureLines(lines);
    const double rowHeight = extent.line * LineSpacing;
    const double blockWidth = extent.label + ColumnGap * extent.line + extent.value;
    const double pad = extent.line / 2; // the bands reach a little past the texts
    const double left = (box.left + box.right) / 2 - blockWidth / 2;
    const double right = left + blockWidth;
    double top = (box.top + box.bottom) / 2 - rowHeight * double(lines.size()) / 2;
    D2DefLine(0);
    for (std::size_t k = 0; k < lines.size(); ++k, top += rowHeight) {
        if (k % 2 == 0) D2PBox(left - pad, top + 1, right + pad, top + rowHeight - 1, D2Brush(bandColour));
        PutLeft(lines[k].label, left, top, rowHeight, textColour);
        PutRight(lines[k].value, right, top, rowHeight, textColour);
    }
}
