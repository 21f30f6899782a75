// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/vial_draw.h"

#include "audio/sfx.h"
#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "rules/records.h"
#include "rules/vial.h"
#include "screen/board_draw.h"
#include "screen/game_loop.h"
#include "screen/shatter.h"
#include "ui/assets.h"
#include "ui/events.h"
#include "ui/game_clock.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Physics per frame: velocities are pixels per frame.
constexpr double Gravity = 0.025;
// Together with Gravity this caps a free fall: (2.5 + 0.025) / 1.01 = 2.5 pixels per frame.
constexpr double Damping = 1.01;
// Slightly more than Gravity, so a merging token gains a net 0.005 upward per frame before
// damping.
constexpr double MergeRise = 0.03;
constexpr double WobbleDivisor = 10;
constexpr double MergeSpeedFactor = 0.5; // a merge lasts two seconds
constexpr double MergePullLimit = 0.95;  // the pair closes in but never quite lands on its partner
constexpr double StarGrowth = 5;         // the star grows by 5 token sizes on each side
constexpr double AudibleBounce = 0.75;   // slower bounces on the window's floor are silent
constexpr double Pi = 3.141592653589793;

// The vial's outline in units of 1/300 of its width, for a token's corner.
constexpr double OutlineUnits = 300;
constexpr double BulbCentreX = 150 - 33.0 / 2; // the bulb's centre, shifted left by half a token
constexpr double BulbCentreY = 240;
constexpr double BulbRadius = 100;
constexpr double NeckLeft = 116, NeckTop = 11, NeckRight = 154, NeckBottom = 192;

constexpr int LabelColourStep = 12; // the label reddens by this much per token
constexpr double LabelFontSize = 20;     // in a vial 270 pixels wide, its width at 1280 x 720
constexpr double LabelVialWidth = 270;

// The count grows with the vial, so that a vial under the board of a tall window reads as well as beside it.
void DrawFillLabel(double vx, double vy, double vw, double vh) {
    const double size = std::max(WindowTextSize(LabelFontSize), LabelFontSize * vw / LabelVialWidth);
    D2SetFont(D2Font("arial", size, 400, false, 5));
    PutTextBox(vx, vy, vx + vw, vy + vh, VialLabelText(VialCount), TextCentre | TextMiddle,
               D2Brush(VialLabelColour(VialCount)));
}

// Pushes token i away from one random other token closer than a token's size; only i's velocity changes.
void Crowd(int i, double s) {
    // Starting j at i forces at least one draw. With a single token the loop would never end, so
    // callers must ensure VialCount is 2 or more.
    int j = i;
    while (j == i) j = std::min(VialCount, int(RtRandom() * VialCount) + 1);
    VialToken& t = Vial[i];
    double dx = t.x - Vial[j].x, dy = t.y - Vial[j].y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d >= s) return;
    // Tokens on exactly the same spot have no direction to part in, so they get no push from each
    // other.
    if (d > 0) {
        dx /= d;
        dy /= d;
    }
    // The push fades linearly with distance: 0.75 pixels per frame at a quarter of a token's size,
    // 0 at a full one.
    const double f = 1 - d / s;
    t.vx += dx * f;
    t.vy += dy * f;
}

// One frame of a merge for token i: the pair rises, wobbles and closes in under a growing, fading star.
// Returns false when the merge completed and i now lies beyond the vial's count.
bool MergeStep(int i, double s, double now, double& nx, double& ny) {
    VialToken& t = Vial[i];
    const int p = t.partner;
    const double progress = (now - t.time) * MergeSpeedFactor;
    t.vy -= MergeRise;
    // The second sine is zero at the start and the end of the merge, so the wobble swells and dies
    // away; i shifts the phase so that partners do not sway in step.
    t.vx += std::sin(i + 8 * progress) * std::sin(std::min(1.0, progress) * Pi) / WobbleDivisor;
    nx = t.x + t.vx;
    ny = t.y + t.vy;
    // The pull is a share of the remaining gap, taken anew each frame: at progress 0.5 every frame
    // halves it.
    const double pull = std::min(progress, MergePullLimit);
    ny += pull * (Vial[p].y - ny);
    // The lower index settles one token to the left of its partner and the higher one to the
    // right, so they do not swap sides.
    const double side = (i < p) ? Vial[p].x - s : Vial[p].x + s;
    nx += pull * (side - nx);
    t.x = nx;
    t.y = ny;

    const double r = std::min(progress, 1.0) * StarGrowth * s;
    // Centred on the token: at progress 0.5, r is 2.5 s, giving a star 6 s wide at half opacity.
    D2Put(nx - r, ny - r, Bitmaps.star, s + 2 * r, s + 2 * r, std::max(0.0, 1 - progress));
    if (progress > 1) return !CompleteMerge(i);
    return true;
}

} // namespace

std::string VialLabelText(int count) {
    return std::to_string(count) + "/" + std::to_string(VialCapacity);
}

std::uint32_t VialLabelColour(int count) {
    // Gives 243 for one token and 15 for 20; a count above 21 would turn it negative.
    const int fade = 255 - LabelColourStep * count;
    return D2Argb(240, 255, fade, fade);
}

bool BounceOnWindow(VialToken& token, double& nx, double& ny, double s, double windowWidth,
                    double windowHeight) {
    bool audible = false;
    const double floor = windowHeight - s;
    if (ny > floor) {
        // Mirrors the overshoot: 3 pixels below the floor becomes 3 above it.
        ny = floor - (ny - floor);
        token.vy = -std::abs(token.vy);
        audible = std::abs(token.vy) > AudibleBounce;
    }
    if (nx < 0) {
        // Setting the sign instead of flipping it matters because nx is not corrected: a token
        // still outside on the next frame keeps heading back in.
        token.vx = std::abs(token.vx);
    } else if (nx > windowWidth) {
        token.vx = -std::abs(token.vx);
    }
    return audible;
}

double CircleDistance(double px, double py, double cx, double cy, double r, double& qx, double& qy) {
    const double d = std::hypot(px - cx, py - cy);
    if (d > 0) {
        qx = cx + r * (px - cx) / d;
        qy = cy + r * (py - cy) / d;
    } else {
        qx = cx;
        qy = cy + r;
    }
    return d - r;
}

double RectDistance(double px, double py, double x1, double y1, double x2, double y2, double& qx,
                    double& qy) {
    // The inside test and std::clamp both need the corners in ascending order.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < px && px < x2 && y1 < py && py < y2) {
        double ey = y1, dy = py - y1;
        if (y2 - py < dy) ey = y2, dy = y2 - py;
        double ex = x1, dx = px - x1;
        if (x2 - px < dx) ex = x2, dx = x2 - px;
        // The shallower depth wins; in a 10 x 4 rectangle, (2, 1) from its top-left corner gives
        // -1 and the point (2, 0) on the top edge.
        if (dx < dy) {
            qx = ex, qy = py;
            return -dx;
        }
        qx = px, qy = ey;
        return -dy;
    }
    qx = std::clamp(px, x1, x2);
    qy = std::clamp(py, y1, y2);
    return std::hypot(px - qx, py - qy);
}

void VialConstrain(double& x, double& y, double vx, double vy, double vw) {
    // Halves the distance to the middle line on each call and returns early, so a token still
    // dropping in is not snapped onto the outline.
    if (y < vy) {
        x += (vx + vw / 2 - x) / 2;
        y += 1;
        return;
    }
    const double u = vw / OutlineUnits;
    double q1x = 0, q1y = 0, q2x = 0, q2y = 0;
    const double d1 =
        CircleDistance(x, y, vx + BulbCentreX * u, vy + BulbCentreY * u, BulbRadius * u, q1x, q1y);
    const double d2 = RectDistance(x, y, vx + NeckLeft * u, vy + NeckTop * u, vx + NeckRight * u,
                                   vy + NeckBottom * u, q2x, q2y);
    // The outline is the union of bulb and neck, so being inside either is enough. They overlap
    // between 140 and 192 units down, which lets tokens pass from one to the other.
    if (d1 > 0 && d2 > 0) {
        if (d1 < d2) {
            x = q1x, y = q1y;
        } else {
            x = q2x, y = q2y;
        }
    }
}

void VialStep() {
    const double now = GameClock();
    const double vx = Layout.VialLeft, vy = Layout.VialTop, vw = Layout.VialWidth, vh = Layout.VialHeight;
    const double s = Layout.VialTokenSize;
    const bool broken = ScreenMode == ModeBroken;

    FusionPairSearch();
    const double tb = std::min(1.0, now - BreakTime);
    if (broken) {
        DrawShatter(Bitmaps.vialBack, vx, vy, vw, vh, tb);
    } else {
        D2Put(vx, vy, Bitmaps.vialBack, vw, vh);
    }

    if (VialCount > 0) {
        if (!broken) DrawFillLabel(vx, vy, vw, vh);
        for (int i = 1; i <= VialCount; ++i) {
            VialToken& t = Vial[i];
            t.vy += Gravity;
            double nx = t.x + t.vx, ny = t.y + t.vy;
            if (ScreenMode == ModeGame || ScreenMode == ModeDemo) {
                VialConstrain(nx, ny, vx, vy, vw);
            } else if (BounceOnWindow(t, nx, ny, s, RtClientWidth(), RtClientHeight())) {
                SfxPlay(Sounds.ping);
            }
            t.x = nx;
            t.y = ny;
            if (VialCount >= 2) Crowd(i, s);
            t.vx /= Damping;
            t.vy /= Damping;
            if (t.merging == 1 && !MergeStep(i, s, now, nx, ny)) break;
            DrawTokenTile(Vial[i].type, nx, ny, s, Bitmaps.tokens);
        }
    }

    if (broken) {
        DrawShatter(Bitmaps.vial, vx, vy, vw, vh, tb);
    } else {
        D2Put(vx, vy, Bitmaps.vial, vw, vh);
    }
}
