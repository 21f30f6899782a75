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
constexpr double SliceCell = 32;  // a nine-slice bitmap is a 3 x 3 grid of 32 x 32 cells

// One space stands for an empty text (appended rather than assigned: GCC 12 warns wrongly on the assignment).
void NeverEmpty(std::string& text) {
    if (text.empty()) text.push_back(' ');
}

NineSlicePiece Piece(double x, double y, double w, double h, double sx, double sy) {
    return {x, y, w, h, sx, sy, SliceCell, SliceCell};
}
} // namespace

double WindowScale() {
    return std::min(RtClientWidth() / ReferenceWidth, RtClientHeight() / ReferenceHeight);
}

double WindowTextSize(double referencePixels) {
    return std::max(referencePixels * WindowScale(), std::min(referencePixels, LegibleTextPixels));
}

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

int NineSlicePieces(double x1, double y1, double x2, double y2, double s, NineSlicePiece out[9]) {
    double w = std::round(x2 + 1 - x1);
    double h = std::round(y2 + 1 - y1);
    if (2 * s >= w || 2 * s >= h) {
        out[0] = {x1, y1, w, h, 0, 0, 0, 0};
        return 1;
    }
    const double right = x2 - s + 1, bottom = y2 - s + 1;
    const double far = 2 * SliceCell;
    int count = 0;
    out[count++] = Piece(x1, y1, s, s, 0, 0);
    out[count++] = Piece(right, y1, s, s, far, 0);
    out[count++] = Piece(right, bottom, s, s, far, far);
    out[count++] = Piece(x1, bottom, s, s, 0, far);
    double innerW = std::round(w - 2 * s), innerH = std::round(h - 2 * s);
    if (innerW > 0) {
        out[count++] = Piece(x1 + s, y1, innerW, s, SliceCell, 0);
        out[count++] = Piece(x1 + s, bottom, innerW, s, SliceCell, far);
    }
    if (innerH > 0) {
        out[count++] = Piece(x1, y1 + s, s, innerH, 0, SliceCell);
        out[count++] = Piece(right, y1 + s, s, innerH, far, SliceCell);
    }
    if (innerW > 0 && innerH > 0) out[count++] = Piece(x1 + s, y1 + s, innerW, innerH, SliceCell, SliceCell);
    return count;
}

void DrawNineSlice(double x1, double y1, double x2, double y2, double s, double opacity, D2BitmapId bitmap) {
    NineSlicePiece pieces[9];
    int count = NineSlicePieces(x1, y1, x2, y2, s, pieces);
    for (int i = 0; i < count; ++i) {
        const NineSlicePiece& p = pieces[i];
        D2Put(p.x, p.y, bitmap, p.w, p.h, opacity, p.sx, p.sy, p.sw, p.sh);
    }
}

void DrawFrame(int x1, int y1, int x2, int y2, int s) {
    DrawNineSlice(x1, y1, x2, y2, s, 1, Bitmaps.frame);
}
