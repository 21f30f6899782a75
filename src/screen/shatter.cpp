// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/shatter.h"

#include "platform/runtime.h"

namespace {

struct Point {
    double x = 0, y = 0;
};

constexpr double RandomPoint = -1;       // the crack point value that asks for a random point
constexpr int SplitPasses = 2;           // 4 pieces, then 16, then 64
constexpr double FlightTurnDegrees = 10; // a piece turns (i mod 10 - 5) times this much by t = 1

// A real between 0.25 and 0.75: the middle half of an edge or of the picture.
double MiddleHalf(double (*random)()) {
    return random() / 2 + 0.25;
}

Point Between(Point from, Point to, double f) {
    return {from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
}

ShatterPiece Triangle(Point a, Point b, Point c) {
    ShatterPiece piece{};
    piece.x1 = a.x, piece.y1 = a.y;
    piece.x2 = b.x, piece.y2 = b.y;
    piece.x3 = c.x, piece.y3 = c.y;
    return piece;
}

} // namespace

std::vector<ShatterPiece> CutShatter(double wb, double hb, double px, double py, double (*random)()) {
    Point p{px, py};
    if (px == RandomPoint && py == RandomPoint) {
        p.x = MiddleHalf(random) * wb;
        p.y = MiddleHalf(random) * hb;
    }
    const Point topLeft{0, 0}, topRight{wb, 0}, bottomRight{wb, hb}, bottomLeft{0, hb};
    std::vector<ShatterPiece> pieces = {Triangle(topLeft, topRight, p), Triangle(topRight, bottomRight, p),
                                        Triangle(bottomRight, bottomLeft, p),
                                        Triangle(bottomLeft, topLeft, p)};
    pieces.reserve(ShatterPieceCount);

    // Each pass cuts every piece of the pass's start into its middle triangle and three corner triangles.
    for (int pass = 0; pass < SplitPasses; ++pass) {
        const std::size_t n = pieces.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Point v1{pieces[k].x1, pieces[k].y1}, v2{pieces[k].x2, pieces[k].y2},
                v3{pieces[k].x3, pieces[k].y3};
            const double a = MiddleHalf(random);
            const double b = MiddleHalf(random);
            const double c = MiddleHalf(random);
            const Point pa = Between(v1, v2, a), pb = Between(v2, v3, b), pc = Between(v3, v1, c);
            pieces.push_back(Triangle(v1, pa, pc));
            pieces.push_back(Triangle(v2, pb, pa));
            pieces.push_back(Triangle(v3, pc, pb));
            pieces[k] = Triangle(pa, pb, pc);
        }
    }

    for (ShatterPiece& piece : pieces) {
        piece.cx = (piece.x1 + piece.x2 + piece.x3) / 3;
        piece.cy = (piece.y1 + piece.y2 + piece.y3) / 3;
        piece.ox = piece.cx - wb / 2;
        piece.oy = piece.cy - hb / 2;
    }
    return pieces;
}

void BuildShatter(D2BitmapId bitmap, double px, double py) {
    double wb = 0, hb = 0;
    D2BitmapSize(bitmap, true, wb, hb);
    ShatterWidth = float(wb);
    ShatterHeight = float(hb);
    ShatterPieces = CutShatter(wb, hb, px, py, RtRandom);
}

double ShatterAngle(int i, double t) {
    return t * FlightTurnDegrees * ((i % 10) - 5);
}

ShatterPiece ScaledPiece(const ShatterPiece& piece, double sx, double sy) {
    ShatterPiece scaled = piece;
    for (double* x : {&scaled.x1, &scaled.x2, &scaled.x3, &scaled.cx, &scaled.ox}) *x *= sx;
    for (double* y : {&scaled.y1, &scaled.y2, &scaled.y3, &scaled.cy, &scaled.oy}) *y *= sy;
    return scaled;
}

void ShatterPlace(const ShatterPiece& piece, double x, double y, double t, double pictureHeight,
                  double windowHeight, double& qx, double& qy) {
    // The piece flies out from the picture's centre while it drops until its first corner lies on or below
    // the window's bottom edge.
    qx = x + t * piece.ox;
    qy = y + t * piece.oy;
    qy += t * ((windowHeight - piece.y1) - qy);
    qy += t * (pictureHeight - piece.y1);
}

void DrawShatter(D2BitmapId bitmap, double x, double y, double w, double h, double t) {
    if (ShatterWidth <= 0 || ShatterHeight <= 0) return; // no glass picture was loaded to cut
    const double windowHeight = RtClientHeight();
    const double sx = w / ShatterWidth, sy = h / ShatterHeight;
    for (std::size_t k = 0; k < ShatterPieces.size(); ++k) {
        const ShatterPiece piece = ScaledPiece(ShatterPieces[k], sx, sy);
        double qx = 0, qy = 0;
        ShatterPlace(piece, x, y, t, h, windowHeight, qx, qy);
        const D2Paint brush = D2Brush(bitmap, qx, qy, 1, w, h);
        D2SetTransform(1, ShatterAngle(int(k) + 1, t), qx + piece.cx, qy + piece.cy);
        const double xs[3] = {piece.x1, piece.x2, piece.x3};
        const double ys[3] = {piece.y1, piece.y2, piece.y3};
        D2FillGeometry(D2Polygon(3, xs, ys, qx, qy), brush);
    }
    D2SetTransform(0);
}
