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
#include "ui/text_panels.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Smoothing = 0.1;      // each smoothed value moves a tenth of the way per frame
constexpr double ItemPadX = 15, ItemPadY = 5;
constexpr double FadeRate = 2;         // the previous picture fades out in 0.5 s
constexpr std::uint32_t HoverGreen = 0x90EE90;

// One visit's smoothed layout.
struct MenuLayout {
    double panelWidth = 0, panelHeight = 0;
    double top = 10, gap = 5;
};

bool MouseStrictlyIn(double left, double top, double right, double bottom) {
    double x = RtMouseX(), y = RtMouseY();
    return left < x && x < right && top < y && y < bottom;
}

void DrawHoveredItem(double x, double y, double left, double top, double right, double bottom,
                     const std::string& label) {
    D2Put(left - 8, top + 2, Bitmaps.shadow, right - left + 6, bottom - top + 6, 1);
    DrawFrame(int(std::round(left - 3)), int(std::round(top - 3)), int(std::round(right + 3)),
              int(std::round(bottom + 3)), 6);
    PutText(x - 1, y + 1, label, D2Brush(D2Argb(0x78, 0, 0, 0)));
    PutText(x - 2, y + 2, label, D2Brush(D2Argb(0x32, 0, 0, 0)));
    PutText(x, y, label, D2Brush(HoverGreen));
}

// Draws the items from the layout's top; returns the list's bottom and the items' horizontal extent.
void DrawItems(const std::vector<std::string>& labels, const MenuLayout& layout, double& bottomOfList,
               double& extentLeft, double& extentRight) {
    double w = RtClientWidth();
    D2SetFont(D2Font("arial", 50, 400, false, 5));
    double y = layout.top;
    MenuHover = 0;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        double tw = 0, th = 0;
        MeasureText(labels[k], tw, th);
        double x = w / 2 - tw / 2;
        double left = x - ItemPadX, top = y - ItemPadY, right = x + tw + ItemPadX, bottom = y + th + ItemPadY;
        extentLeft = k == 0 ? left : std::min(extentLeft, left);
        extentRight = k == 0 ? right : std::max(extentRight, right);
        if (MouseStrictlyIn(left, top, right, bottom)) {
            DrawHoveredItem(x, y, left, top, right, bottom, labels[k]);
            MenuHover = int(k) + 1;
        } else {
            DrawFrame(int(std::round(left)), int(std::round(top)), int(std::round(right)), int(std::round(bottom)),
                      4);
            PutText(x, y, labels[k], D2Brush(0));
        }
        bottomOfList = bottom;
        y = bottom + layout.gap;
    }
}

void Ease(MenuLayout& layout, double listBottom, double extentLeft, double extentRight) {
    double h = RtClientHeight();
    double listHeight = listBottom - layout.top;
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
    CloseRequested = false;
    SkipRequested = false;
    double t0 = RtClock();
    layout.panelWidth = RtClientWidth();
    layout.panelHeight = RtClientHeight();

    while (RtWindowExists() && MenuChoice == 0 && !CloseRequested && !SkipRequested) {
        double w = RtClientWidth(), h = RtClientHeight();
        D2BeginFrame(D2WindowTarget, 0);
        DrawBackground();
        D2Put(w / 2 - layout.panelWidth / 2, h / 2 - layout.panelHeight / 2, Bitmaps.metal, layout.panelWidth,
              layout.panelHeight, 1);
        DrawAudioToggles();
        double listBottom = layout.top, extentLeft = 0, extentRight = 0;
        DrawItems(labels, layout, listBottom, extentLeft, extentRight);
        Ease(layout, listBottom, extentLeft, extentRight);
        double p = FadeRate * (RtClock() - t0);
        if (p < 1) D2Put(0, 0, snapshot, w, h, 1 - p);
        D2EndFrame();
        ShowRestoreHint();
        RtPumpEvents();
    }

    SfxPlay(Sounds.menuClose);
    ScreenMode = savedMode;
    D2FreeBitmap(snapshot);
    return MenuChoice;
}
