// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: items on enamel plaques that ease into a centred, evenly spaced column on a lacquered strip
// over the moving backdrop; the item lit by the mouse, the keys or the pad glows gold.
#include "app/menu.h"

#include "audio/sfx.h"
#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "ui/assets.h"
#include "ui/audio_toggles.h"
#include "ui/background.h"
#include "ui/events.h"
#include "ui/input.h"
#include "ui/targets.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Smoothing = 0.1;      // each smoothed value moves a tenth of the way per frame
constexpr double DesignedItemFont = 46;  // at 1280 x 720
constexpr double ItemPadX = 1.4, ItemPadY = 0.6; // round the label, in lines of the items' font: clear of the rim
constexpr double LitGrowth = 0.06;     // the lit plaque stands out this much further on each side, in lines
constexpr double StripPadding = 0.5;   // between the widest plaque and the strip's rim, in lines
constexpr double FadeRate = 2;         // the previous picture fades out in 0.5 s

// The item last chosen: a player back from a screen with the keyboard finds the highlight where they left it.
int LastChoice = 0;

// One visit's smoothed layout.
struct MenuLayout {
    double panelWidth = 0, panelHeight = 0;
    double top = 10, gap = 5;
};

// The items' lettering: the title's serif, upright.
void UseItemFont() {
    constexpr int Bold = 700, NormalStretch = 5;
    D2SetFont(D2Font("Liberation Serif", WindowTextSize(DesignedItemFont), Bold, false, NormalStretch));
}

double ItemLine() {
    double w = 0, h = 0;
    MeasureText("Ag", w, h);
    return h;
}

// Lays the items out from the layout's top into MenuItemBoxes, which clicks are then judged by: plaques of
// one width, the widest label's, in a column.
void PlaceItems(const std::vector<std::string>& labels, const MenuLayout& layout) {
    const double w = RtClientWidth();
    const double padX = ItemPadX * ItemLine(), padY = ItemPadY * ItemLine();
    double widest = 0;
    for (const std::string& label : labels) {
        double tw = 0, th = 0;
        MeasureText(label, tw, th);
        widest = std::max(widest, tw);
    }
    double y = layout.top;
    MenuItemBoxes.clear();
    for (const std::string& label : labels) {
        double tw = 0, th = 0;
        MeasureText(label, tw, th);
        MenuItemBoxes.push_back({w / 2 - widest / 2 - padX, y, w / 2 + widest / 2 + padX, y + th + 2 * padY});
        y = MenuItemBoxes.back().bottom + layout.gap;
    }
}

// Up and Down move the keyboard cursor round the items, Enter chooses the item under it.
void TakeMenuKeys(int& cursor) {
    const int count = int(MenuItemBoxes.size());
    for (Action action : TakeActions()) {
        if (action == Action::Up || action == Action::Down) cursor = CycleCursor(cursor, count, action == Action::Down);
        if (action == Action::Choose) ChooseMenuItem(cursor);
    }
}

// Draws the items where PlaceItems put them, the lit one glowing gold and standing out a little: the
// keyboard cursor's after a key, else the one under the mouse.
void DrawItems(const std::vector<std::string>& labels, int cursor) {
    MenuHover = KeysHaveHighlight ? cursor : MenuItemAt(RtMouseX(), RtMouseY());
    const double line = ItemLine();
    const double padY = ItemPadY * line, grow = LitGrowth * line;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const auto [left, top, right, bottom] = MenuItemBoxes[k];
        double tw = 0, th = 0;
        MeasureText(labels[k], tw, th);
        const double x = (left + right) / 2 - tw / 2, y = top + padY;
        const bool lit = MenuHover == int(k) + 1;
        if (lit) DrawPlaque(left - grow, top - grow, right + grow, bottom + grow, true);
        else DrawPlaque(left, top, right, bottom, false);
        PutText(x, y, labels[k], D2Brush(lit ? LitButtonText : ParchmentText));
    }
}

// Moves the panel and the list a step towards their places of rest, from where the items lie now.
void Ease(MenuLayout& layout) {
    if (MenuItemBoxes.empty()) return;
    double extentLeft = MenuItemBoxes.front().left, extentRight = MenuItemBoxes.front().right;
    for (const TargetBox& box : MenuItemBoxes) {
        extentLeft = std::min(extentLeft, box.left);
        extentRight = std::max(extentRight, box.right);
    }
    double h = RtClientHeight();
    double listHeight = MenuItemBoxes.back().bottom - layout.top;
    const double strip = (extentRight - extentLeft) + 2 * (PanelRim() + StripPadding * ItemLine());
    layout.panelWidth += (strip - layout.panelWidth) * Smoothing;
    layout.panelHeight += (h - layout.panelHeight) * Smoothing;
    layout.top += ((h - listHeight) / 2 - layout.top) * Smoothing;
    layout.gap += (layout.top - layout.gap) * Smoothing;
}
} // namespace

int RunMainMenu(const std::vector<std::string>& labels) {
    int savedMode = ScreenMode;
    ScreenMode = ModeMenu;
    D2SetRT(D2WindowTarget);
    D2BitmapId snapshot = D2SnapshotBitmap();
    MenuLayout layout;
    MenuHover = 0;
    MenuChoice = 0;
    int cursor = KeysHaveHighlight ? LastChoice : 0; // the keyboard's item; 0: none until an arrow key
    PendingActions.clear();
    CloseRequested = false;
    SkipRequested = false;
    NewGameRequested = false;
    HelpRequested = false;
    double t0 = RtClock();
    layout.panelWidth = RtClientWidth();
    layout.panelHeight = RtClientHeight();

    while (RtWindowExists() && MenuChoice == 0 && !CloseRequested && !SkipRequested && !NewGameRequested &&
           !HelpRequested) {
        double w = RtClientWidth(), h = RtClientHeight();
        D2BeginFrame(D2WindowTarget, 0);
        const double stripLeft = std::round(w / 2 - layout.panelWidth / 2);
        const double stripTop = std::round(h / 2 - layout.panelHeight / 2);
        const double stripRight = stripLeft + std::round(layout.panelWidth);
        const double stripBottom = stripTop + std::round(layout.panelHeight);
        const double rim = PanelRim();
        DrawBackground({stripLeft + rim, stripTop + rim, stripRight - rim, stripBottom - rim});
        DrawPanel(stripLeft, stripTop, stripRight, stripBottom);
        DrawAudioToggles();
        UseItemFont();
        PlaceItems(labels, layout);
        TakeMenuKeys(cursor);
        DrawItems(labels, cursor);
        Ease(layout);
        double p = FadeRate * (RtClock() - t0);
        if (p < 1) D2Put(0, 0, snapshot, w, h, 1 - p);
        D2EndFrame();
        ShowRestoreHint();
        AnswerQuitKey();
        RtPumpEvents();
    }

    SfxPlay(Sounds.menuClose);
    if (MenuChoice > 0) LastChoice = MenuChoice;
    MenuItemBoxes.clear();
    PendingActions.clear();
    ScreenMode = savedMode;
    D2FreeBitmap(snapshot);
    return MenuChoice;
}
