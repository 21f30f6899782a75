// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The name entry after a qualifying game: the place's message and cup, the score, and a one-line field that
// edits PlayerName with a fading caret. Enter or the OK button ends it.
#include "scores/name_entry.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "ui/assets.h"
#include "ui/events.h"
#include "ui/settings.h"
#include "ui/targets.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int FirstTypedCode = 32; // codes below are control characters
constexpr int DeleteCode = 127;    // not a character that a name can show
constexpr int FirstLatin1Control = 128, LastLatin1Control = 159;
constexpr double LabelFont = 20, NameFont = 50, ScoreFont = 32; // at 1280 x 720
constexpr double OkMaxSide = 128;
constexpr std::uint32_t Black = 0, White = 0xFFFFFF, Red = 0xFF0000, Yellow = 0xFFFF00;
constexpr std::uint32_t NightInk = 0x0B1030; // the label's colour: dark enough to read on the steel panel
constexpr D2GradientStop ScoreStops[2] = {{0, Red}, {1, Yellow}};

bool IsNameCharacter(int ch) {
    if (ch < FirstTypedCode || ch > 255 || ch == DeleteCode) return false;
    return ch < FirstLatin1Control || ch > LastLatin1Control;
}

D2FontId ArialFont(double size) {
    constexpr int Regular = 400, NormalStretch = 5;
    return D2Font("arial", size, Regular, false, NormalStretch);
}

double TextWidth(const std::string& text) {
    double width = 0, height = 0;
    MeasureText(text, width, height);
    return width;
}

// The caret fades out and in once a second over the character it stands on; red when the field is full.
void DrawCaret(double x, double y, double nameWidth, double h, int caret) {
    const std::string& name = PlayerName;
    double left = x + nameWidth, width = h / 2;
    if (caret < int(name.size())) {
        left = x + (caret > 0 ? TextWidth(Latin1ToUtf8(name.substr(0, caret))) : 0);
        width = TextWidth(Latin1ToUtf8(name.substr(caret, 1)));
    }
    std::uint32_t colour = 0;
    if (CaretColour(RtClock(), int(name.size()) >= NameMaxLength, colour))
        D2PBox(left, y, left + width, y + h, D2Brush(colour));
}

// The score in three layers: a black and a faint shadow, then red at the top of the letters to yellow at
// their foot. Returns the text's height.
double DrawScore(double W, double y) {
    D2SetFont(ArialFont(WindowTextSize(ScoreFont)));
    const std::string text = Tr("SCORE : ") + std::to_string(GameScore);
    double w = 0, h = 0;
    MeasureText(text, w, h);
    const double x = W / 2 - w / 2 - 1;
    PutTextBox(x - 1, y + 1, x + w + 2, y + h + 2, text, TextCentre, D2Brush(Black));
    PutTextBox(x - 2, y + 2, x + w + 2, y + h + 2, text, TextCentre, D2Brush(D2Argb(50, 0, 0, 0)));
    PutTextBox(x, y, x + w + 2, y + h + 2, text, TextCentre,
               D2GradientBrush(ScoreStops, 2, 0, y, 0, y + h, 1));
    return h;
}

// The OK button under the score; too short a window leaves it no side, and then only Enter ends the entry.
void DrawOkButton(double okX, double y, double s) {
    NameOkHover = false;
    NameOkBox = {};
    if (s <= 0) return;
    NameOkBox = {okX, y, okX + s, y + s};
    if (StrictlyInside(NameOkBox, RtMouseX(), RtMouseY())) {
        D2DefLine(0);
        D2PBox(okX - 10, y, okX + s, y + s + 10, D2Brush(D2Argb(50, 0, 0, 0)));
        D2Put(okX - 5, y - 5, Bitmaps.ok, s + 10, s + 10, 1);
        NameOkHover = true;
    } else {
        D2Put(okX, y, Bitmaps.ok, s, s, 1);
    }
}

D2BitmapId CupFor(int place) {
    switch (place) {
    case 1:
        return Bitmaps.goldCup;
    case 2:
        return Bitmaps.silverCup;
    case 3:
        return Bitmaps.bronzeCup;
    case 4:
        return Bitmaps.goblet;
    default:
        return 0;
    }
}

// The message of the place, centred in the space right of the OK button, and the cup under it.
void DrawPlace(int place, double W, double H, double y, double okRight) {
    const std::string message = PlaceMessage(place);
    double w = 0, h = 0;
    MeasureText(message, w, h);
    const double cx = W - (W - (okRight + 10)) / 2;
    PutTextBox(cx - w / 2, y, W - 1, y + h, message, TextCentre, D2Brush(Black));
    const double cupTop = y + h + 5;
    const double c = H - cupTop - 10;
    const D2BitmapId cup = CupFor(place);
    if (cup != 0 && c > 0) D2Put(cx - c / 2, cupTop, cup, c, c, 1);
}

void DrawNameEntry(int place, int caret) {
    const double W = RtClientWidth(), H = RtClientHeight();
    D2BeginFrame(D2WindowTarget, Black);
    D2Put(0, 0, Bitmaps.metal, W, H, 1);

    D2SetFont(ArialFont(WindowTextSize(LabelFont)));
    const std::string label = Tr("Enter your name");
    double w = 0, h = 0;
    MeasureText(label, w, h);
    double y = 10;
    PutTextBox(W / 2 - w / 2 - 1, y, W / 2 + w / 2 + 1, y + h + 2, label, 0, D2Brush(NightInk));
    y += h + 10;

    // The name is kept in the score file's Latin-1, a byte a character, and shown in UTF-8.
    D2SetFont(ArialFont(WindowTextSize(NameFont)));
    const std::string shownName = Latin1ToUtf8(PlayerName);
    MeasureText(shownName, w, h);
    D2PBox(0, y, W, y + h + 20, D2Brush(Black));
    const double x = W / 2 - w / 2 - 1;
    PutTextBox(x, y, x + w + 2, y + h + 2, shownName, 0, D2Brush(White));
    DrawCaret(x, y, w, h, caret);

    y += h + 30;
    y += DrawScore(W, y) + 30;
    const double s = std::min(H - y - 20, OkMaxSide * std::max(1.0, WindowScale()));
    const double okX = W / 2 - s / 2;
    DrawOkButton(okX, y, s);
    DrawPlace(place, W, H, y, okX + s);
    D2EndFrame();
}

} // namespace

bool ApplyNameKey(std::string& name, int& caret, int keyCode) {
    const int length = int(name.size());
    switch (keyCode) {
    case KeyRight:
        if (caret < length) ++caret;
        break;
    case KeyLeft:
        if (caret > 0) --caret;
        break;
    case KeyDelete:
        if (caret < length) name.erase(std::size_t(caret), 1);
        break;
    case KeyBackspace:
        if (caret > 0) name.erase(std::size_t(--caret), 1);
        break;
    case KeyEnter:
        return true;
    default:
        break;
    }
    return false;
}

void ApplyNameChar(std::string& name, int& caret, int ch) {
    if (!IsNameCharacter(ch) || int(name.size()) >= NameMaxLength) return;
    name.insert(std::size_t(caret), 1, char(ch));
    ++caret;
}

std::string PlaceMessage(int place) {
    switch (place) {
    case 1:
        return Tr("You win 1ST PLACE !!!");
    case 2:
        return Tr("You win 2ND PLACE !!");
    case 3:
        return Tr("You win 3TH PLACE !");
    case 4:
        return Tr("4Th ! You win 1 coffee.");
    default:
        return Tr("You reached the ") + std::to_string(place) + Tr("th place.");
    }
}

bool CaretColour(double now, bool full, std::uint32_t& colour) {
    const double f = now - std::floor(now);
    const int alpha = std::min(255, int(std::lround(std::fabs(255 - f * 511))));
    colour = full ? D2Argb(alpha, 255, 0, 0) : D2Argb(alpha, 100, 255, 0);
    return alpha > 0;
}

bool ApplyNameEdits(std::string& name, int& caret, const std::vector<NameEdit>& edits) {
    for (const NameEdit& edit : edits) {
        if (edit.keyCode == 0) {
            ApplyNameChar(name, caret, edit.character);
        } else if (ApplyNameKey(name, caret, edit.keyCode)) {
            return true;
        }
    }
    return false;
}

namespace {
// The UTF-8 text as Latin-1; a character Latin-1 lacks becomes '?'.
std::string Utf8ToLatin1(const std::string& text) {
    std::string latin1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            latin1 += char(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            latin1 += char(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else if ((c & 0xC0) == 0xC0) {
            latin1 += '?';
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    return latin1;
}
} // namespace

void OfferKeptPlayerName() {
    PlayerName = LastPlayerName.empty() ? Utf8ToLatin1(Tr("Player")).substr(0, NameMaxLength) : LastPlayerName;
}

// Every key and character typed since the last frame is applied in the order typed, however fast the typing.
// The name confirmed is kept in the settings, offered again by the next entry of this run and the next.
std::string RunNameEntry(int place) {
    const int savedMode = ScreenMode;
    ScreenMode = ModeNameEntry;
    int caret = int(PlayerName.size());
    NameOkClicked = false;
    NameEdits.clear();
    while (RtWindowExists()) {
        if (ApplyNameEdits(PlayerName, caret, NameEdits)) NameOkClicked = true;
        NameEdits.clear();
        DrawNameEntry(place, caret);
        AnswerQuitKey();
        RtPumpEvents();
        if (NameOkClicked) break;
    }
    NameOkBox = {};
    LastPlayerName = PlayerName;
    KeepSettings();
    ScreenMode = savedMode;
    return PlayerName;
}
