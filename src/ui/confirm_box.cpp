// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The confirmation box: a question and a row of buttons on an opaque panel over the darkening picture of the
// window.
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
constexpr double DesignedFont = 24;    // at 1280 x 720; the spacings below are in lines of it
constexpr double ButtonHeight = 1.9;   // a button's plaque, in lines: its rim stays clear of the label
constexpr double ButtonPadding = 1.2;  // each side of a label, in lines
constexpr double ButtonGap = 0.8;
constexpr double Padding = 0.7;        // between the panel's rim and what it holds
constexpr double RowGap = 0.6;         // between the question and the buttons
constexpr double WindowMargin = 0.04;  // of the window's smaller side, kept clear round the panel
constexpr double DarkenRate = 0.4;     // the picture darkens to half brightness in 2.5 s
constexpr double CloseRate = 4;        // and comes back in 0.25 s

std::string Trimmed(const std::string& text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(' ');
    return text.substr(first, std::min<std::size_t>(last - first + 1, MaxLabelLength));
}

void UseBoxFont() {
    constexpr int Regular = 400, NormalStretch = 5;
    D2SetFont(D2Font("Arial", WindowTextSize(DesignedFont), Regular, false, NormalStretch));
}

// One box's layout in a window of the size now: the box follows the window's text size, so it is measured
// anew each frame (the text layer keeps the measures).
struct BoxLayout {
    std::string question; // as drawn: one line as given, or broken at spaces to fit the window
    double questionHeight = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
};

BoxLayout LayOutBox(const std::string& question, const std::vector<std::string>& labels) {
    UseBoxFont();
    BoxLayout box;
    double w = 0, line = 0;
    MeasureText("Ag", w, line);
    const double W = RtClientWidth(), H = RtClientHeight();
    const double rim = PanelRim(), pad = Padding * line;
    const double room = W - 2 * WindowMargin * std::min(W, H) - 2 * (rim + pad);
    double questionW = 0;
    MeasureText(question, questionW, box.questionHeight);
    box.question = question;
    if (questionW > room) {
        const std::vector<std::string> lines = WrapWords(question, room);
        box.question = JoinLines(lines);
        MeasureText(box.question, questionW, box.questionHeight);
    }
    const double buttonH = ButtonHeight * line;
    double rowW = ButtonGap * line * double(labels.size() - 1);
    for (const std::string& label : labels) {
        double lw = 0, lh = 0;
        MeasureText(Trimmed(label), lw, lh);
        rowW += lw + 2 * ButtonPadding * line;
    }
    const double boxW = std::max(questionW, rowW) + 2 * (rim + pad);
    const double boxH = box.questionHeight + RowGap * line + buttonH + 2 * (rim + pad);
    box.left = std::round(W / 2 - boxW / 2);
    box.top = std::round(H / 2 - boxH / 2);
    box.right = box.left + std::round(boxW);
    box.bottom = box.top + std::round(boxH);
    // The buttons' rectangles, centred in a row under the question.
    const double buttonTop = box.bottom - rim - pad - buttonH;
    double bx = W / 2 - rowW / 2;
    ConfirmButtonBoxes.clear();
    for (const std::string& label : labels) {
        double lw = 0, lh = 0;
        MeasureText(Trimmed(label), lw, lh);
        const double bw = lw + 2 * ButtonPadding * line;
        ConfirmButtonBoxes.push_back({bx, buttonTop, bx + bw, buttonTop + buttonH});
        bx += bw + ButtonGap * line;
    }
    return box;
}

void DrawSnapshot(D2BitmapId snapshot, double opacity) {
    D2Put(0, 0, snapshot, RtClientWidth(), RtClientHeight(), opacity);
}

// Left, Right, Tab and Shift+Tab move the lit button round the buttons; Enter chooses the lit button;
// Escape answers with the last button, the one that cancels.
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

// The panel, the question and the buttons; the lit button glows gold with dark lettering.
void DrawBox(const BoxLayout& box, const std::vector<std::string>& labels, int lit) {
    DrawPanel(box.left, box.top, box.right, box.bottom);
    UseBoxFont();
    double w = 0, line = 0;
    MeasureText("Ag", w, line);
    const double questionTop = box.top + PanelRim() + Padding * line;
    PutTextBox(box.left, questionTop, box.right, questionTop + box.questionHeight, box.question, TextCentre,
               D2Brush(ParchmentText));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto [left, top, right, bottom] = ConfirmButtonBoxes[i];
        const bool isLit = lit == int(i) + 1;
        DrawPlaque(left, top, right, bottom, isLit);
        PutTextBox(left, top, right, bottom, Trimmed(labels[i]), TextCentre | TextMiddle,
                   D2Brush(isLit ? LitButtonText : ParchmentText));
    }
}
} // namespace

int ConfirmBox(const std::string& question, const std::vector<std::string>& labels) {
    int savedMode = ScreenMode;
    ScreenMode = ModeConfirm;
    D2SetRT(D2WindowTarget);
    D2BitmapId snapshot = D2SnapshotBitmap();

    D2BeginFrame(D2WindowTarget, 0);
    DrawSnapshot(snapshot, 1);
    D2EndFrame();

    double t0 = RtClock();
    ConfirmChoice = 0;
    ConfirmKeyPressed = false;
    PendingActions.clear();
    // A question asked from the keyboard or the pad lights at once the answer that loses nothing, the last;
    // one asked with the mouse lights what the pointer is over.
    int cursor = 0;
    if (LastPressWasKey) {
        cursor = int(labels.size());
        KeysHaveHighlight = true;
    }
    int result = 0;
    while (result == 0 && RtWindowExists()) {
        double p = std::min(DarkenRate * (RtClock() - t0), 1.0);
        D2BeginFrame(D2WindowTarget, 0);
        DrawSnapshot(snapshot, 1 - p / 2);
        const BoxLayout box = LayOutBox(question, labels);
        // The keys go on from the button lit last, the pointer's included.
        if (!KeysHaveHighlight) cursor = ConfirmButtonAt(RtMouseX(), RtMouseY());
        TakeBoxKeys(cursor);
        // A click chose the button under its own position, a click beside every button nothing; the first
        // choice, by click or key, stands.
        result = ConfirmChoice;
        DrawBox(box, labels, KeysHaveHighlight ? cursor : ConfirmButtonAt(RtMouseX(), RtMouseY()));
        if (labels.size() == 1 && ConfirmKeyPressed) result = 1;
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
