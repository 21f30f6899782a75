// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The confirmation box: a question and a row of buttons over the darkening picture of the window.
#include "ui/confirm_box.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "ui/assets.h"
#include "ui/events.h"
#include "ui/input.h"
#include "ui/targets.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int MaxLabelLength = 128;
constexpr double DesignedFont = 20;    // at 1280 x 720; the paddings and the gap below go with it
constexpr double ButtonPadding = 20;
constexpr double ButtonGap = 10;
constexpr double QuestionPadding = 10;
constexpr int HoverCorner = 4, PlainCorner = 8;
constexpr double DarkenRate = 0.4;     // the picture darkens to half brightness in 2.5 s
constexpr double CloseRate = 4;        // and comes back in 0.25 s
constexpr double PanelOpacity = 0.8;
// Keys pressed this soon after the box opens were meant for the screen under it (a second Escape or Enter
// typed on its heels): the box's cursor keys take effect only after it has been on show this long.
constexpr double KeysAfterSeconds = 0.25;

struct Button {
    std::string label;
    double width = 0, height = 0;
};

// One box's layout, fixed when it opens.
struct BoxLayout {
    std::string question;
    std::vector<Button> buttons;
    double width = 0, height = 0;
    double rowWidth = 0;  // buttons and the gaps between them
    double fontSize = DesignedFont, zoom = 1; // the font and how much the spacings grew with it
};

std::string Trimmed(const std::string& text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(' ');
    return text.substr(first, std::min<std::size_t>(last - first + 1, MaxLabelLength));
}

void UseBoxFont(const BoxLayout& box) { D2SetFont(D2Font("Arial", box.fontSize, 400, false, 5)); }

// The sizes are fixed when the box opens, with the text size the window has then.
BoxLayout MeasureBox(const std::string& question, const std::vector<std::string>& labels) {
    BoxLayout box;
    box.question = question;
    box.fontSize = WindowTextSize(DesignedFont);
    box.zoom = box.fontSize / DesignedFont;
    UseBoxFont(box);
    for (const std::string& label : labels) {
        Button button{Trimmed(label)};
        MeasureText(button.label, button.width, button.height);
        button.width += ButtonPadding * box.zoom;
        button.height += ButtonPadding * box.zoom;
        box.rowWidth += button.width;
        box.buttons.push_back(button);
    }
    box.rowWidth += ButtonGap * box.zoom * double(box.buttons.size() - 1);
    double questionW = 0, questionH = 0;
    MeasureText(question, questionW, questionH);
    const double padding = QuestionPadding * box.zoom;
    box.width = std::max(questionW + padding, box.rowWidth + padding);
    box.height = 4 * questionH + padding;
    return box;
}

void DrawSnapshot(D2BitmapId snapshot, double opacity) {
    D2Put(0, 0, snapshot, RtClientWidth(), RtClientHeight(), opacity);
}

// The buttons' rectangles in a window of the size now: the box stays centred when the window is resized.
void PlaceButtons(const BoxLayout& box) {
    const double x0 = RtClientWidth() / 2.0 - box.width / 2;
    const double y0 = RtClientHeight() / 2.0 - box.height / 2;
    double bx = x0 + box.width / 2 - box.rowWidth / 2;
    ConfirmButtonBoxes.clear();
    for (const Button& button : box.buttons) {
        const double top = y0 + 0.75 * box.height - button.height / 2;
        ConfirmButtonBoxes.push_back({bx, top, bx + button.width, top + button.height});
        bx += button.width + ButtonGap * box.zoom;
    }
}

int Corner(const BoxLayout& box, int designed) { return std::max(2, int(std::lround(designed * box.zoom))); }

// Left, Right, Tab and Shift+Tab move the keyboard cursor round the buttons; Enter presses the button under
// it, none while it is on none; Escape answers with the last button, the one that cancels.
void TakeBoxKeys(int& cursor) {
    const int count = int(ConfirmButtonBoxes.size());
    for (Action action : TakeActions()) {
        switch (action) {
        case Action::Left:
        case Action::Previous: cursor = CycleCursor(cursor, count, false); break;
        case Action::Right:
        case Action::Next: cursor = CycleCursor(cursor, count, true); break;
        case Action::Choose: ChooseConfirmButton(cursor); break;
        case Action::Back: ChooseConfirmButton(count); break;
        default: break;
        }
    }
}

// Draws the box and its buttons where PlaceButtons put them; the frame of the highlighted button thins: the
// keyboard cursor's after a key, else the one under the mouse.
void DrawBoxFrame(const BoxLayout& box, int cursor) {
    const double x0 = RtClientWidth() / 2.0 - box.width / 2;
    const double y0 = RtClientHeight() / 2.0 - box.height / 2;
    D2Put(x0, y0, Bitmaps.metal, box.width, box.height, PanelOpacity);
    PutTextBox(x0, y0, x0 + box.width, y0 + box.height / 2, box.question, TextCentre | TextMiddle, D2Brush(0));
    const int hovered = KeysHaveHighlight ? cursor : ConfirmButtonAt(RtMouseX(), RtMouseY());
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        const auto [left, top, right, bottom] = ConfirmButtonBoxes[i];
        DrawFrame(int(std::round(left)), int(std::round(top)), int(std::round(right)),
                  int(std::round(bottom)), Corner(box, hovered == int(i) + 1 ? HoverCorner : PlainCorner));
        PutTextBox(left, top, right, bottom, box.buttons[i].label, TextCentre | TextMiddle, D2Brush(0));
    }
}
} // namespace

int ConfirmBox(const std::string& question, const std::vector<std::string>& labels) {
    int savedMode = ScreenMode;
    ScreenMode = ModeConfirm;
    D2SetRT(D2WindowTarget);
    D2BitmapId snapshot = D2SnapshotBitmap();

    D2BeginFrame(D2WindowTarget, 0);
    BoxLayout box = MeasureBox(question, labels);
    DrawSnapshot(snapshot, 1);
    D2EndFrame();

    double t0 = RtClock();
    ConfirmChoice = 0;
    ConfirmKeyPressed = false;
    PendingActions.clear();
    int cursor = 0; // the keyboard's button, none until a key moves it
    int result = 0;
    while (result == 0 && RtWindowExists()) {
        double p = std::min(DarkenRate * (RtClock() - t0), 1.0);
        D2BeginFrame(D2WindowTarget, 0);
        DrawSnapshot(snapshot, 1 - p / 2);
        UseBoxFont(box);
        PlaceButtons(box);
        if (RtClock() - t0 < KeysAfterSeconds) PendingActions.clear();
        else TakeBoxKeys(cursor);
        // A click chose the button under its own position, a click beside every button nothing; the first
        // choice, by click or key, stands.
        result = ConfirmChoice;
        DrawBoxFrame(box, cursor);
        if (box.buttons.size() == 1 && ConfirmKeyPressed) result = 1;
        D2EndFrame();
        RtPumpEvents();
    }

    ConfirmKeyPressed = false;
    PendingActions.clear();
    ConfirmButtonBoxes.clear();
    t0 = RtClock();
    for (double q = 0; q < 1 && RtWindowExists(); q = CloseRate * (RtClock() - t0)) {
        D2BeginFrame(D2WindowTarget, 0);
        DrawSnapshot(snapshot, 0.5 + q / 2);
        D2EndFrame();
        RtPumpEvents();
    }
    D2FreeBitmap(snapshot);
    ScreenMode = savedMode;
    return result;
}
