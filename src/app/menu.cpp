// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: items that ease into a centred, evenly spaced column over the moving backdrop.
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
constexpr double DesignedItemFont = 50;  // at 1280 x 720; the paddings and frames below go with it
constexpr double ItemPadX = 15, ItemPadY = 5;
constexpr int PlainCorner = 4, HoverCorner = 6;
constexpr double FadeRate = 2;         // the previous picture fades out in 0.5 s
constexpr std::uint32_t HoverGreen = 0x90EE90;

// The item last chosen: a player back from a screen with the keyboard finds the highlight where they left it.
int LastChoice = 0;

// One visit's smoothed layout.
struct MenuLayout {
    double panelWidth = 0, panelHeight = 0;
    double top = 10, gap = 5;
};

// The items' font size for the window now, and how much their paddings and frames grow with it.
double ItemFontSize() { return WindowTextSize(DesignedItemFont); }
double ItemZoom() { return ItemFontSize() / DesignedItemFont; }
int Corner(int designed) { return std::max(2, int(std::lround(designed * ItemZoom()))); }

void DrawHoveredItem(double x, double y, double left, double top, double right, double bottom,
                     const std::string& label) {
    D2Put(left - 8, top + 2, Bitmaps.shadow, right - left + 6, bottom - top + 6, 1);
    DrawFrame(int(std::round(left - 3)), int(std::round(top - 3)), int(std::round(right + 3)),
              int(std::round(bottom + 3)), Corner(HoverCorner));
    PutText(x - 1, y + 1, label, D2Brush(D2Argb(0x78, 0, 0, 0)));
    PutText(x - 2, y + 2, label, D2Brush(D2Argb(0x32, 0, 0, 0)));
    PutText(x, y, label, D2Brush(HoverGreen));
}

// Lays the items out from the layout's top into MenuItemBoxes, which clicks are then judged by.
void PlaceItems(const std::vector<std::string>& labels, const MenuLayout& layout) {
    const double w = RtClientWidth();
    const double padX = ItemPadX * ItemZoom(), padY = ItemPadY * ItemZoom();
    double y = layout.top;
    MenuItemBoxes.clear();
    for (const std::string& label : labels) {
        double tw = 0, th = 0;
        MeasureText(label, tw, th);
        const double x = w / 2 - tw / 2;
        MenuItemBoxes.push_back({x - padX, y - padY, x + tw + padX, y + th + padY});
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

// Draws the items where PlaceItems put them, the highlighted one raised: the keyboard cursor's after a key,
// else the one under the mouse.
void DrawItems(const std::vector<std::string>& labels, int cursor) {
    MenuHover = KeysHaveHighlight ? cursor : MenuItemAt(RtMouseX(), RtMouseY());
    const double padX = ItemPadX * ItemZoom(), padY = ItemPadY * ItemZoom();
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const auto [left, top, right, bottom] = MenuItemBoxes[k];
        const double x = left + padX, y = top + padY;
        if (MenuHover == int(k) + 1) {
            DrawHoveredItem(x, y, left, top, right, bottom, labels[k]);
        } else {
            DrawFrame(int(std::round(left)), int(std::round(top)), int(std::round(right)), int(std::round(bottom)),
                      Corner(PlainCorner));
            PutText(x, y, labels[k], D2Brush(0));
        }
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
    layout.panelWidth += ((extentRight - extentLeft) + 15 - layout.panelWidth) * Smoothing;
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
        DrawBackground();
        D2Put(w / 2 - layout.panelWidth / 2, h / 2 - layout.panelHeight / 2, Bitmaps.metal, layout.panelWidth,
              layout.panelHeight, 1);
        DrawAudioToggles();
        D2SetFont(D2Font("arial", ItemFontSize(), 400, false, 5));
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
