// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Convex pieces and ear clipping: plain geometry over the pieces the caller keeps, nothing drawn here.
#include "platform/draw/tessellate.h"

#include <cmath>
#include <utility>

namespace draw {

namespace {

// A bitmap brush tiled more often than this is clamped instead.
constexpr int MaxTilesPerSide = 64;

// Cuts every piece along the line nx * x + ny * y = c into the part below and the part above it; without
// keepAbove only the part below is kept.
void SplitPiecesAlong(Tessellation& figure, double nx, double ny, double c, bool keepAbove = true) {
    // Reads from one list and writes into the other, so no piece is changed while it is being cut;
    // afterwards the two swap roles. Each cut walks a piece's outline once per side, and the
    // pieces must be convex for each half to come out as a single outline.
    const PieceList& pieces = figure.pieces;
    PieceList& split = figure.spare;
    split.clear();
    for (int k = 0; k < int(pieces.ends.size()); ++k) {
        const int first = pieces.start(k), last = pieces.ends[k];
        for (int side : {-1, 1}) {
            if (side == -1 && !keepAbove) continue; // side -1 keeps what lies above the line
            const int before = int(split.points.size());
            for (int i = first; i < last; ++i) {
                const Point a = pieces.points[i], b = pieces.points[i + 1 < last ? i + 1 : first];
                const double da = side * (nx * a.x + ny * a.y - c), db = side * (nx * b.x + ny * b.y - c);
                // A corner exactly on the line (da of 0) goes to both halves. The crossing test
                // below is strict, so such a corner is not added a second time as a crossing.
                if (da <= 0) split.points.push_back(a);
                if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
                    // The share of the way from a to b where the line is met: da = -2 and db = 6
                    // give 0.25. The signs differ here, so the divisor is never 0.
                    const double t = da / (da - db);
                    split.points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
                }
            }
            // A piece that only touches the line leaves one or two points on the far side; those
            // are taken off again.
            if (int(split.points.size()) - before >= 3)
                split.ends.push_back(int(split.points.size()));
            else
                split.points.resize(before);
        }
    }
    std::swap(figure.pieces, figure.spare);
}

// Projects the point onto the line: from (0, 0) to (10, 0), the point (5, 7) gives 5 * 10 / 100 =
// 0.5. Points before the start give less than 0, points past the end more than 1.
double GradientPosition(const GradientLine& line, Point p) {
    if (line.lengthSquared == 0) return 1;
    return ((p.x - line.x1) * line.dx + (p.y - line.y1) * line.dy) / line.lengthSquared;
}

SDL_Color GradientColour(const D2Paint& paint, double position) {
    const int count = std::clamp(paint.stopCount, 0, int(paint.stops.size()));
    if (count == 0) return {0, 0, 0, 0};
    const D2GradientStop* stops = paint.stops.data();
    if (position <= stops[0].position) return ColourOf(stops[0].colour, paint.opacity);
    // The first stop at or past the position ends the search, so stops must be in rising order.
    // Two stops at one position make a hard edge: with stops at 0, 0.5, 0.5 and 1, position 0.5
    // takes the second stop's colour, while 0.6 mixes from the third.
    for (int i = 1; i < count; ++i) {
        if (position > stops[i].position) continue;
        const SDL_Color a = ColourOf(stops[i - 1].colour, paint.opacity),
                        b = ColourOf(stops[i].colour, paint.opacity);
        const double span = stops[i].position - stops[i - 1].position;
        const double t = span > 0 ? (position - stops[i - 1].position) / span : 1;
        auto mix = [t](Uint8 from, Uint8 to) { return ToByte(from + t * (to - from)); };
        return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
    }
    return ColourOf(stops[count - 1].colour, paint.opacity);
}

double Cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Works for either winding: only mixed signs mean outside. A point on an edge or a corner counts
// as inside.
bool InsideTriangle(Point p, Point a, Point b, Point c) {
    const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

} // namespace

// Pieces lie end to end in one point list, and each end is one past the piece's last point: a
// triangle and then a quad give ends 3 and 7. The points must not come from the list itself, since
// inserting may move them.
void AddPiece(PieceList& list, const Point* points, int count) {
    if (count < 3) return;
    list.points.insert(list.points.end(), points, points + count);
    list.ends.push_back(int(list.points.size()));
}

void StartPieces(Tessellation& figure, const Point* points, int count) {
    figure.pieces.clear();
    AddPiece(figure.pieces, points, count);
}

Point Transformed(const Transform& rotation, Point p) {
    if (!rotation.rotated) return p;
    const double dx = p.x - rotation.x, dy = p.y - rotation.y;
    return {rotation.x + dx * rotation.cos - dy * rotation.sin,
            rotation.y + dx * rotation.sin + dy * rotation.cos};
}

GradientLine LineOf(const D2Paint& paint) {
    GradientLine line = {paint.x1, paint.y1, paint.x2 - paint.x1, paint.y2 - paint.y1, 0};
    line.lengthSquared = line.dx * line.dx + line.dy * line.dy;
    return line;
}

void SplitAtGradientStops(Tessellation& figure, const D2Paint& paint) {
    const GradientLine line = LineOf(paint);
    // With no direction every point would count as on the line, and each stop would copy all
    // pieces into both halves.
    if (line.lengthSquared == 0) return;
    const int count = std::clamp(paint.stopCount, 0, int(paint.stops.size()));
    for (int i = 0; i < count; ++i) {
        // GradientPosition solved for the cutting line: from (10, 0) to (30, 0), a stop at 0.5
        // gives 0.5 * 400 + 10 * 20 = 400, and 20 * x = 400 is x = 20. Once cut, no piece spans a
        // bend in the colour ramp.
        const double at =
            paint.stops[i].position * line.lengthSquared + line.x1 * line.dx + line.y1 * line.dy;
        SplitPiecesAlong(figure, line.dx, line.dy, at);
    }
}

void SplitAtTileEdges(Tessellation& figure, const FillStyle& style) {
    if (style.uPerX == 0 || style.vPerY == 0) return;
    double uLow = INFINITY, uHigh = -INFINITY, vLow = INFINITY, vHigh = -INFINITY;
    for (const Point& p : figure.pieces.points) {
        const double u = style.u0 + (p.x - style.x0) * style.uPerX,
                     v = style.v0 + (p.y - style.y0) * style.vPerY;
        uLow = std::min(uLow, u), uHigh = std::max(uHigh, u), vLow = std::min(vLow, v),
        vHigh = std::max(vHigh, v);
    }
    if (uHigh - uLow > MaxTilesPerSide || vHigh - vLow > MaxTilesPerSide) return;
    // Only whole numbers strictly inside the range are cut: u from 0.25 to 2 is cut at 1 alone.
    // With no points the bounds stay infinite and neither loop runs.
    for (double k = std::floor(uLow) + 1; k < uHigh; ++k)
        SplitPiecesAlong(figure, 1, 0, style.x0 + (k - style.u0) / style.uPerX);
    for (double k = std::floor(vLow) + 1; k < vHigh; ++k)
        SplitPiecesAlong(figure, 0, 1, style.y0 + (k - style.v0) / style.vPerY);
}

SDL_Color FillColour(const FillStyle& style, const GradientLine& line, Point p) {
    if (style.useTint || !style.paint) return style.tint;
    switch (style.paint->kind) {
    case D2Paint::Kind::Solid:
        return ColourOf(style.paint->colour, style.paint->opacity);
    case D2Paint::Kind::Gradient:
        return GradientColour(*style.paint, GradientPosition(line, p));
    case D2Paint::Kind::Bitmap:
        break;
    }
    // White leaves the bitmap's own colours unchanged when multiplied in; only the opacity counts.
    return {255, 255, 255, ToByte(OpaqueAlpha * std::clamp(style.paint->opacity, 0.0, 1.0))};
}

// Keeps only what falls inside the frame, so that the rasteriser never meets a huge triangle (SDL's software
// rasteriser loses precision on those) nor spends time outside the frame. The frame's edges are taken back
// through the rotation into the pieces' own coordinates.
void ClipPiecesToTarget(Tessellation& figure, int width, int height, const Transform& rotation) {
    struct Edge {
        double nx, ny, c; // inside: nx * x + ny * y <= c, in frame coordinates
    };
    const Edge edges[4] = {{-1, 0, 0}, {1, 0, double(width)}, {0, -1, 0}, {0, 1, double(height)}};
    for (const Edge& edge : edges) {
        if (!rotation.rotated) {
            SplitPiecesAlong(figure, edge.nx, edge.ny, edge.c, false);
            continue;
        }
        // The edge's normal is turned backwards, the inverse of Transformed, and c is shifted for
        // the centre. For a quarter turn (cos 0, sin 1) about (50, 50) and a width of 100, the
        // right edge becomes -y <= 0.
        const double nx = rotation.cos * edge.nx + rotation.sin * edge.ny;
        const double ny = -rotation.sin * edge.nx + rotation.cos * edge.ny;
        const double c =
            edge.c - (edge.nx * rotation.x + edge.ny * rotation.y) + (nx * rotation.x + ny * rotation.y);
        SplitPiecesAlong(figure, nx, ny, c, false);
    }
}

void TriangulateInto(Tessellation& figure, const std::vector<Point>& polygon) {
    PieceList& pieces = figure.pieces;
    // The polygon must not be the figure's own point list, which is emptied here before the
    // corners are read.
    pieces.clear();
    const int n = int(polygon.size());
    double area = 0;
    for (int i = 0; i < n; ++i) area += Cross({}, polygon[i], polygon[(i + 1) % n]);
    // The sign of the summed area gives the winding, so the corner test below holds for outlines
    // running either way.
    const double orientation = area < 0 ? -1 : 1;
    std::vector<int>& remaining = figure.cornersLeft;
    remaining.resize(n);
    for (int i = 0; i < n; ++i) remaining[i] = i;
    while (remaining.size() > 3) {
        const int m = int(remaining.size());
        bool clipped = false;
        for (int i = 0; i < m && !clipped; ++i) {
            const Point a = polygon[remaining[(i + m - 1) % m]], b = polygon[remaining[i]],
                        c = polygon[remaining[(i + 1) % m]];
            // A corner that bends inwards or lies straight cannot be cut off as an ear.
            if (orientation * Cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (int j = 0; j < m && empty; ++j) {
                const int other = remaining[j];
                if (j == i || j == (i + m - 1) % m || j == (i + 1) % m) continue;
                empty = !InsideTriangle(polygon[other], a, b, c);
            }
            if (!empty) continue;
            const Point triangle[3] = {a, b, c};
            AddPiece(pieces, triangle, 3);
            // The list is now shorter than m, so the search must stop and start afresh.
            remaining.erase(remaining.begin() + i);
            clipped = true;
        }
        if (!clipped) break;
    }
    if (remaining.size() == 3) {
        const Point triangle[3] = {polygon[remaining[0]], polygon[remaining[1]], polygon[remaining[2]]};
        AddPiece(pieces, triangle, 3);
    } else {
        // No ear was found, as can happen when an outline crosses itself. The triangles cut so far
        // are dropped, since the whole outline goes in as one piece and would cover them twice.
        // Fewer than three corners also end here, and AddPiece then adds nothing.
        pieces.clear();
        AddPiece(pieces, polygon.data(), n);
    }
}

} // namespace draw
