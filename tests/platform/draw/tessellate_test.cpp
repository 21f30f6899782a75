// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures cut into convex pieces cover what they covered and nothing more: ear clipping of concave polygons,
// cuts at a gradient's stops and at a tiled texture's edges, and the cut to the target, turned or not. Plain
// geometry: no renderer.
#include "platform/draw/tessellate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using draw::Point;
using draw::Tessellation;

// Twice the signed area of points[first, last): positive when they turn anticlockwise (y up).
double TwiceArea(const std::vector<Point>& points, int first, int last) {
    double sum = 0;
    for (int i = first; i < last; ++i) {
        const Point a = points[i], b = points[i + 1 < last ? i + 1 : first];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

double PieceArea(const Tessellation& figure, int k) {
    return std::abs(TwiceArea(figure.pieces.points, figure.pieces.start(k), figure.pieces.ends[k])) / 2;
}

double PiecesArea(const Tessellation& figure) {
    double area = 0;
    for (int k = 0; k < int(figure.pieces.ends.size()); ++k) area += PieceArea(figure, k);
    return area;
}

// Whether every piece turns one way, with no corner bent back: a convex piece.
bool PieceIsConvex(const Tessellation& figure, int k) {
    const int first = figure.pieces.start(k), last = figure.pieces.ends[k], n = last - first;
    const std::vector<Point>& p = figure.pieces.points;
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        const Point a = p[first + i], b = p[first + (i + 1) % n], c = p[first + (i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::abs(cross) < 1e-9) continue;
        const int turn = cross > 0 ? 1 : -1;
        if (sign != 0 && turn != sign) return false;
        sign = turn;
    }
    return true;
}

struct PolygonCase {
    std::string name;
    std::vector<Point> corners;
};

class EarClipping : public testing::TestWithParam<PolygonCase> {};

TEST_P(EarClipping, CutsASimplePolygonIntoTrianglesCoveringItsArea) {
    const std::vector<Point>& polygon = GetParam().corners;
    Tessellation figure;
    draw::TriangulateInto(figure, polygon);
    const int n = int(polygon.size());
    ASSERT_EQ(int(figure.pieces.ends.size()), n - 2);
    for (int k = 0; k < n - 2; ++k) {
        EXPECT_EQ(figure.pieces.ends[k] - figure.pieces.start(k), 3);
        EXPECT_GT(PieceArea(figure, k), 0) << "triangle " << k;
    }
    EXPECT_NEAR(PiecesArea(figure), std::abs(TwiceArea(polygon, 0, n)) / 2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, EarClipping,
    testing::Values(PolygonCase{"Square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
                    PolygonCase{"LShape", {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}}},
                    PolygonCase{"LShapeClockwise", {{0, 30}, {10, 30}, {10, 10}, {30, 10}, {30, 0}, {0, 0}}},
                    PolygonCase{"Arrow", {{0, 0}, {20, 10}, {0, 20}, {6, 10}}},
                    PolygonCase{"Star",
                                {{50, 0},
                                 {61, 35},
                                 {98, 35},
                                 {68, 57},
                                 {79, 91},
                                 {50, 70},
                                 {21, 91},
                                 {32, 57},
                                 {2, 35},
                                 {39, 35}}}),
    [](const testing::TestParamInfo<PolygonCase>& info) { return info.param.name; });

TEST(Tessellate, APolygonThatCrossesItselfSoThatNoEarIsLeftIsDrawnAsOneFan) {
    // Six corners whose edges cross one another: ear clipping runs out of ears before three corners are left.
    const std::vector<Point> tangle = {{5, 9}, {4, 3}, {7, 5}, {2, 4}, {9, 2}, {0, 5}};
    Tessellation figure;
    draw::TriangulateInto(figure, tangle);
    ASSERT_EQ(figure.pieces.ends.size(), 1u);
    EXPECT_EQ(figure.pieces.ends[0], 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(figure.pieces.points[i].x, tangle[i].x);
        EXPECT_EQ(figure.pieces.points[i].y, tangle[i].y);
    }
}

TEST(Tessellate, PiecesAreCutAtEveryGradientStopAndKeepTheirArea) {
    const D2GradientStop stops[3] = {{0.25, 0xFF000000}, {0.5, 0xFFFF0000}, {0.8, 0xFFFFFFFF}};
    const D2Paint gradient = D2GradientBrush(stops, 3, 0, 0, 100, 0, 1);
    const Point square[4] = {{0, 0}, {100, 0}, {100, 40}, {0, 40}};
    Tessellation figure;
    draw::StartPieces(figure, square, 4);
    draw::SplitAtGradientStops(figure, gradient);
    // The bands between the stops: [0, 25], [25, 50], [50, 80], [80, 100].
    ASSERT_EQ(figure.pieces.ends.size(), 4u);
    EXPECT_NEAR(PiecesArea(figure), 100 * 40, 1e-9);
    const double edges[5] = {0, 25, 50, 80, 100};
    for (int k = 0; k < 4; ++k) {
        double left = INFINITY, right = -INFINITY;
        for (int i = figure.pieces.start(k); i < figure.pieces.ends[k]; ++i)
            left = std::min(left, figure.pieces.points[i].x),
            right = std::max(right, figure.pieces.points[i].x);
        bool inOneBand = false;
        for (int band = 0; band < 4; ++band)
            inOneBand |= left >= edges[band] - 1e-9 && right <= edges[band + 1] + 1e-9;
        EXPECT_TRUE(inOneBand) << "piece " << k << " spans " << left << " to " << right;
        EXPECT_TRUE(PieceIsConvex(figure, k));
    }
}

TEST(Tessellate, ATiledTextureCutsThePiecesAtEachTileEdge) {
    draw::FillStyle tiles = {};
    tiles.uPerX = 1.0 / 30, tiles.vPerY = 1.0 / 20;
    tiles.tiled = true;
    const Point square[4] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
    Tessellation figure;
    draw::StartPieces(figure, square, 4);
    draw::SplitAtTileEdges(figure, tiles);
    EXPECT_EQ(figure.pieces.ends.size(), 4u); // two tiles across, two down
    EXPECT_NEAR(PiecesArea(figure), 60 * 40, 1e-9);
}

TEST(Tessellate, PiecesAreCutToTheTargetTurnedOrNot) {
    struct Case {
        const char* name;
        draw::Transform rotation;
        double area; // of what lies inside a 100 x 100 target
    };
    const double quarter = std::numbers::pi / 4;
    const Case cases[] = {
        {"Unturned", {}, 100 * 100}, // a square reaching 50 pixels past every edge
        // A 100-pixel square about the target's centre, turned by 45 degrees: the target but for four corner
        // triangles, each with legs of 100 - 50 * sqrt(2).
        {"TurnedAboutTheCentre",
         {true, std::cos(quarter), std::sin(quarter), 50, 50},
         100 * 100 - 2 * std::pow(100 - 50 * std::sqrt(2.0), 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point big[4] = {{-50, -50}, {150, -50}, {150, 150}, {-50, 150}};
        const Point exact[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        Tessellation figure;
        draw::StartPieces(figure, c.rotation.rotated ? exact : big, 4);
        draw::ClipPiecesToTarget(figure, 100, 100, c.rotation);
        ASSERT_FALSE(figure.pieces.ends.empty());
        for (const Point& p : figure.pieces.points) {
            const Point at = draw::Transformed(c.rotation, p);
            EXPECT_GE(at.x, -1e-9);
            EXPECT_LE(at.x, 100 + 1e-9);
            EXPECT_GE(at.y, -1e-9);
            EXPECT_LE(at.y, 100 + 1e-9);
        }
        EXPECT_NEAR(PiecesArea(figure), c.area, 1e-6);
    }
}

TEST(Tessellate, AGradientsColourRunsBetweenItsStops) {
    const D2GradientStop stops[2] = {{0, 0xFF000000}, {1, 0xFFFF8040}};
    const D2Paint gradient = D2GradientBrush(stops, 2, 0, 0, 100, 0, 1);
    draw::FillStyle style = {};
    style.paint = &gradient;
    const draw::GradientLine line = draw::LineOf(gradient);
    struct Case {
        double x;
        SDL_Color colour;
    };
    const Case cases[] = {{-10, {0, 0, 0, 255}},
                          {0, {0, 0, 0, 255}},
                          {50, {128, 64, 32, 255}},
                          {100, {255, 128, 64, 255}},
                          {150, {255, 128, 64, 255}}};
    for (const Case& c : cases) {
        const SDL_Color got = draw::FillColour(style, line, {c.x, 7});
        EXPECT_EQ(got.r, c.colour.r) << "at " << c.x;
        EXPECT_EQ(got.g, c.colour.g) << "at " << c.x;
        EXPECT_EQ(got.b, c.colour.b) << "at " << c.x;
        EXPECT_EQ(got.a, c.colour.a) << "at " << c.x;
    }
}

} // namespace
