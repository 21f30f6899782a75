// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The vial beside the board: its pictures, the fill label, and the per-frame physics of its tokens (gravity,
// crowding, the glass outline, merges under a star, and the window's edges once it has broken). Reads the
// Layout of this frame; never pumps events.
#pragma once

#include "rules/vial.h"

#include <cstdint>
#include <string>

// Moves and draws the vial's tokens for one frame.
void VialStep();

// The fill label, "7/20", almost white for one token and deep red at 20.
std::string VialLabelText(int count);
std::uint32_t VialLabelColour(int count);

// The window's edges for a token of side s falling out of the broken vial, its next corner (nx, ny) corrected
// in place: it bounces up off the floor and turns back at the sides (the right limit being the window's width
// itself). True when it hit the floor fast enough to be heard.
bool BounceOnWindow(VialToken& token, double& nx, double& ny, double s, double windowWidth,
                    double windowHeight);

// Holds a token's corner (x, y) inside the outline of a vial whose top-left corner is (vx, vy) and width vw;
// a corner still above the vial's mouth is pulled towards its middle line instead.
void VialConstrain(double& x, double& y, double vx, double vy, double vw);

// Signed distance from (px, py) to a circle (negative inside) and the nearest point of its outline.
double CircleDistance(double px, double py, double cx, double cy, double r, double& qx, double& qy);
// Signed distance from (px, py) to a rectangle with corners (x1, y1), (x2, y2) in any order, and the nearest
// point of its outline; a point on the border is its own nearest point at distance 0.
double RectDistance(double px, double py, double x1, double y1, double x2, double y2, double& qx, double& qy);
