// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen: the rules as one centred text over the moving backdrop, and along the bottom edge the ten
// tokens walking through the vial's merging pairs, one pair every 5 seconds.
#include "scores/help.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "ui/assets.h"
#include "ui/background.h"
#include "ui/events.h"
#include "ui/text_panels.h"
#include "ui/tiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int TokenTypes = 10;
constexpr double PairCycle = 50; // seconds for the ten pairs, 5 seconds each
constexpr double TextFont = 20;  // at 1280 x 720
constexpr double RowMargin = 5;  // the token row sits this far above the bottom edge
constexpr std::uint32_t Black = 0, AliceBlue = 0xF0F8FF;

const char* const RuleLines[] = {
    TrMark("You can move 1 or more token to the empty case."),
    TrMark("Try to match 3 or more tokens of the same type."),
    TrMark("When a block is formed, all tokens from that block are poured into the vial."),
    TrMark("Each symbol has a corresponding symbol with which it can merge to form another."),
    TrMark("The symbols merge only in the vial."),
    TrMark("Be careful because the vial cannot contain more than 20 tokens"),
    TrMark("otherwise it will break and the game is over!"),
    "",
    TrMark("More token in a block, more points you win :"),
};

// The star of the merging token: its size runs from -s through 0 to s; a negative size is drawn at its
// absolute size about the same centre, so the star shrinks away and grows back.
void DrawStar(double x, double y, double s, double f) {
    const double e = -s * (1 - f);
    const double sx = x + f * s * std::sin(2 * Pi * f);
    const double sy = y + f * s * std::cos(2 * Pi * f);
    double left = sx - e, topY = sy - e, size = s + 2 * e;
    if (size < 0) {
        left += size;
        topY += size;
        size = -size;
    }
    if (size > 0) D2Put(left, topY, Bitmaps.star, size, size, 1 - std::fabs(2 * f - 1));
}

// The rules are centred in the space above the token row and the room its swelling token takes, so that
// they never run over it.
double TextBottom(double W, double H) {
    const double s = HelpTokenSide(W, H);
    return H - RowMargin - s - s / 2;
}

// In step n the tokens of types n + 1 and n + 2 light up and type n + 3 swells under a star (types round
// from 10 to 1), the vial's merging rule.
void DrawTokenRow(double W, double H, double now) {
    const double cycle = now / PairCycle;
    const double phase = TokenTypes * (cycle - std::floor(cycle));
    const int n = int(phase);
    const double f = phase - n;
    const double s = HelpTokenSide(W, H);
    for (int k = 1; k <= TokenTypes; ++k) {
        const double x = k * W / 11 - s / 2, y = H - s - RowMargin;
        PutTile(Bitmaps.tokens, k - 1, x, y, s, s);
        if (k - 1 == n || k - 1 == (n + 1) % TokenTypes)
            PutTile(Bitmaps.tokensLit, k - 1, x, y, s, s, 1 - std::fabs(2 * f - 1));
        if (k - 1 == (n + 2) % TokenTypes) {
            const double d = std::sin(Pi * f) * s / 4;
            PutTile(Bitmaps.tokens, k - 1, x - d, y - 2 * d, s + 2 * d, s + 2 * d);
            DrawStar(x, y, s, f);
        }
    }
}

void UseRulesFont() {
    constexpr int Regular = 400, NormalStretch = 5;
    D2SetFont(D2Font("arial", WindowTextSize(TextFont), Regular, false, NormalStretch));
}

void DrawRules(const std::string& text, double W, double H) {
    UseRulesFont();
    PutTextBox(0, 0, W, TextBottom(W, H), text, TextCentre | TextMiddle, D2Brush(AliceBlue));
}

// Whether the rules, centred in their box, fit it unwrapped with a pixel to spare above and below: they then
// end above the highest the token row ever reaches (the box's foot), so that the two never share a pixel.
bool RulesClearOfTheRow(const std::string& text, double W, double H) {
    UseRulesFont();
    double w = 0, h = 0;
    MeasureText(text, w, h);
    return w <= W && h + 2 <= TextBottom(W, H);
}

} // namespace

// A fifteenth of the width, but never more than an eighth of the height, so that a very wide window keeps
// room for the rules.
double HelpTokenSide(double width, double height) { return std::min(width / 15, height / 8); }

std::string BuildHelpText() {
    constexpr int SmallestBlock = 3, LargestShown = 8;
    std::string text;
    for (const char* line : RuleLines) text += Tr(line) + std::string("\r\n");
    for (int n = SmallestBlock; n <= LargestShown; ++n) {
        if (n > SmallestBlock) text += n < LargestShown ? Tr(", ") : Tr(" and ");
        text += std::to_string(n) + Tr(" give ") + std::to_string(PointsTable[n]);
    }
    return text +
           Tr("...\r\nLogicaly it's not possible to reach more than 8 in a block. But may luck be with you.");
}

void ShowHelp() {
    const int savedMode = ScreenMode;
    ScreenMode = ModeHelp;
    const D2BitmapId previous = D2SnapshotBitmap();
    D2SetRT(D2WindowTarget);
    const std::string text = BuildHelpText();
    HelpKey = 0;
    const double t0 = RtClock();
    while (RtWindowExists()) {
        if (HelpKey == KeyEscape || HelpKey == KeyEnter || HelpKey == KeySpace) SkipRequested = true;
        const double now = RtClock();
        const double W = RtClientWidth(), H = RtClientHeight();
        D2BeginFrame(D2WindowTarget, Black);
        DrawBackground();
        // Rules clear of the token row are drawn before it, which leaves the same pixels: frames then begin
        // with the sky and the rules, which stay the same while the tokens change, and the drawing layer
        // starts the next frames from their kept pixels. Rules that may meet the row stay drawn over it.
        const bool rulesFirst = RulesClearOfTheRow(text, W, H);
        if (rulesFirst) DrawRules(text, W, H);
        DrawTokenRow(W, H, now);
        if (!rulesFirst) DrawRules(text, W, H);
        const double fade = now - t0;
        if (fade < 1) D2Put(0, 0, previous, W, H, 1 - fade);
        D2EndFrame();
        ShowRestoreHint();
        AnswerQuitKey();
        RtPumpEvents();
        if (CloseRequested || SkipRequested) break;
    }
    CloseRequested = false;
    SkipRequested = false;
    D2FreeBitmap(previous);
    ScreenMode = savedMode;
}
