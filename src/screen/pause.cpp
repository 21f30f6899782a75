// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/pause.h"

#include "audio/sfx.h"
#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/translation.h"
#include "screen/layout.h"
#include "ui/assets.h"
#include "ui/background.h"
#include "ui/events.h"
#include "ui/game_clock.h"
#include "ui/text_panels.h"

#include <algorithm>

namespace {

constexpr double EmblemShare = 0.5; // the emblem's side, of the panel's shorter side
constexpr double TitleFontSize = 56, HintFontSize = 26; // at 1280 x 720

// A line of text centred between left and right at top, in arial of size (at 1280 x 720); its height.
double PutCentredLine(double left, double right, double top, const std::string& text, double size,
                      std::uint32_t colour, bool draw) {
    D2SetFont(D2Font("arial", WindowTextSize(size), 400, false, 5));
    double w = 0, h = 0;
    MeasureText(text, w, h);
    if (draw) PutTextBox(left, top, right, top + h, text, TextCentre, D2Brush(colour));
    return h;
}

// The panel is opaque inside its rim: the sky need not be drawn there.
PausePanelBox InsideTheRim(const PausePanelBox& box) {
    const double rim = PanelRim();
    return {box.left + rim, box.top + rim, box.right - rim, box.bottom - rim};
}

// The emblem, then the two lines under it, the whole centred on the panel.
void DrawPausePanel(const PausePanelBox& box) {
    const double w = box.right - box.left, h = box.bottom - box.top;
    DrawPanel(box.left, box.top, box.right, box.bottom);
    const double emblem = std::min(w, h) * EmblemShare, gap = PanelRim() / 2;
    const std::string title = Tr("Paused"), hint = Tr("Press any key or click to go on");
    const double titleHeight = PutCentredLine(0, 0, 0, title, TitleFontSize, GoldText, false);
    const double hintHeight = PutCentredLine(0, 0, 0, hint, HintFontSize, ParchmentText, false);
    const double top = box.top + (h - (emblem + gap + titleHeight + hintHeight)) / 2;
    D2Put(box.left + w / 2 - emblem / 2, top, Bitmaps.pause, emblem, emblem);
    const double titleTop = top + emblem + gap;
    PutCentredLine(box.left, box.right, titleTop, title, TitleFontSize, GoldText, true);
    PutCentredLine(box.left, box.right, titleTop + titleHeight, hint, HintFontSize, ParchmentText, true);
}

} // namespace

PausePanelBox PausePanelFor(const GameLayout& layout) {
    return {layout.BoardLeft, layout.BoardTop, std::max(layout.BoardLeft + layout.BoardSize,
                                                        layout.VialLeft + layout.VialWidth),
            layout.BoardTop + layout.BoardSize};
}

void DrawPausedFrame() {
    const PausePanelBox box = PausePanelFor(Layout), inside = InsideTheRim(box);
    D2BeginFrame(D2WindowTarget, 0);
    BackdropCover cover;
    cover.left = inside.left;
    cover.top = inside.top;
    cover.right = inside.right;
    cover.bottom = inside.bottom;
    DrawBackground(cover);
    DrawPausePanel(box);
    D2EndFrame();
}

void PauseGame() {
    const int savedMode = ScreenMode;
    ScreenMode = ModePaused;
    StopGameClock();
    SfxPauseAll();
    RtHoldOffScreenSaver(false); // nothing moves: the screen saver may come
    GoOnRequested = false;
    while (RtWindowExists() && !GoOnRequested && !CloseRequested) {
        ComputeLayout();
        DrawPausedFrame();
        RtPumpEvents();
    }
    // What paused the game, and the key or click that ended the pause, are used up here.
    GoOnRequested = false;
    PauseKeyPressed = false;
    FocusLeft = false;
    RtHoldOffScreenSaver(true);
    SfxResumeAll();
    StartGameClock();
    ScreenMode = savedMode;
}
