// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The name entry after a qualifying game: one panel over the night sky with the place's message, its cup, the
// score, and a one-line field that edits PlayerName with a fading caret. Enter or the OK button ends it.
#include "scores/name_entry.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "ui/assets.h"
#include "ui/background.h"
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
constexpr double HeadingFont = 34, ScoreFont = 32, LabelFont = 20, NameFont = 50; // at 1280 x 720
constexpr double CupLines = 2.6;     // the cup's side, in lines of the heading
constexpr double OkSide = 90;        // at 1280 x 720
constexpr double OkSmallest = 24;    // a shorter room leaves no button, and only Enter ends the entry
constexpr double CupSmallest = 16;   // a shorter room leaves no cup
constexpr double FieldPadding = 0.2; // round the name inside its field, in lines of the name
constexpr double SideRoom = 1.5;     // between the column and the panel's rim, in gaps
constexpr std::uint32_t Black = 0;
constexpr std::uint32_t NameInk = 0xFFF8E8; // brighter than the parchment lettering: the name is the point
constexpr D2GradientStop FieldGlass[2] = {{0, 0x26336E}, {1, 0x070A1E}}; // a pane lit from above

bool IsNameCharacter(int ch) {
    if (ch < FirstTypedCode || ch > 255 || ch == DeleteCode) return false;
    return ch < FirstLatin1Control || ch > LastLatin1Control;
}

void UseArial(double size, bool bold = false) {
    constexpr int Regular = 400, Bold = 700, NormalStretch = 5;
    D2SetFont(D2Font("arial", size, bold ? Bold : Regular, false, NormalStretch));
}

double TextWidth(const std::string& text) {
    double width = 0, height = 0;
    MeasureText(text, width, height);
    return width;
}

// A size designed for 1280 x 720 at the screen's scale, never below the legible floor.
double FontAt(double designed, double scale) {
    return std::max(designed * scale, std::min(designed, LegibleTextPixels));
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

// What the entry writes. The name is kept in the score file's Latin-1, a byte a character, shown in UTF-8.
struct EntryTexts {
    std::string heading, score, label, name;
};

EntryTexts TextsOf(int place) {
    return {PlaceMessage(place), Tr("SCORE : ") + std::to_string(GameScore), Tr("Enter your name"),
            Latin1ToUtf8(PlayerName)};
}

// Where the entry's parts lie in a window of the size now: one column centred in a panel as wide as its
// widest part and as tall as its parts, the place's message as the heading, then the cup, the score, the
// label, the name's field and the OK button. A side of 0: no cup, or no button.
struct EntryLayout {
    double headingFont = 0, scoreFont = 0, labelFont = 0, nameFont = 0;
    double headingH = 0, scoreH = 0, labelH = 0, nameH = 0;
    double fieldWidth = 0, fieldPad = 0, gap = 0;
    double cupSide = 0, okSide = 0;
    double panelLeft = 0, panelTop = 0, panelRight = 0, panelBottom = 0;
};

double LineHeight(const std::string& text, double& widest) {
    double w = 0, h = 0;
    MeasureText(text, w, h);
    widest = std::max(widest, w);
    return h;
}

// The fonts, lines and designed sides at a scale of the sizes designed for 1280 x 720. Returns the column's
// width with its room on either side; the field is made for twenty middling letters.
double MeasureColumn(EntryLayout& l, const EntryTexts& texts, bool cup, double scale) {
    double widest = 0;
    l.headingFont = FontAt(HeadingFont, scale);
    UseHeadingFont(l.headingFont);
    l.headingH = LineHeight(texts.heading, widest);
    l.scoreFont = FontAt(ScoreFont, scale);
    UseArial(l.scoreFont, true);
    l.scoreH = LineHeight(texts.score, widest);
    l.labelFont = FontAt(LabelFont, scale);
    UseArial(l.labelFont);
    l.labelH = LineHeight(texts.label, widest);
    l.nameFont = FontAt(NameFont, scale);
    UseArial(l.nameFont);
    double field = 0;
    l.nameH = LineHeight(std::string(NameMaxLength, 'n'), field);
    l.fieldPad = std::round(FieldPadding * l.nameH);
    l.fieldWidth = field + 2 * l.fieldPad;
    l.gap = std::round(0.5 * l.scoreH);
    l.cupSide = cup ? std::round(CupLines * l.headingH) : 0;
    l.okSide = std::round(OkSide * scale);
    return std::max(widest, l.fieldWidth) + 2 * SideRoom * l.gap;
}

// From the panel's inside top to its inside bottom: a cup or a button of side 0 takes no room.
double ColumnHeight(const EntryLayout& l) {
    const double cup = l.cupSide > 0 ? l.cupSide + l.gap : 0;
    const double ok = l.okSide > 0 ? l.okSide + l.gap : 0;
    return l.headingH + cup + l.scoreH + l.labelH + l.nameH + 2 * l.fieldPad + ok + 3.4 * l.gap;
}

// The name's own font: the field's, or smaller where a name of wide letters would not fit the window.
double NameFontIn(const EntryLayout& l, const std::string& name, double room) {
    UseArial(l.nameFont);
    const double width = TextWidth(name) + l.nameH; // and room for the caret on either side
    return width <= room ? l.nameFont : std::max(LegibleTextPixels, l.nameFont * room / width);
}

EntryLayout LayOutEntry(double W, double H, const EntryTexts& texts, bool cup) {
    EntryLayout l;
    const double rim = PanelRim();
    const double margin = std::round(std::max(4.0, 0.02 * std::min(W, H)));
    const double roomW = W - 2 * margin - 2 * rim, roomH = H - 2 * margin - 2 * rim;
    // The column grows with the window's larger side as far as the window lets it; its parts scale with
    // their fonts, so one measure tells how far (a second and third for the legible floors).
    double scale = std::max(W / ReferenceWidth, H / ReferenceHeight);
    double width = MeasureColumn(l, texts, cup, scale);
    for (int pass = 0; pass < 3; ++pass) {
        const double fit = std::min(roomW / width, roomH / ColumnHeight(l));
        if (fit >= 1) break;
        scale *= fit;
        width = MeasureColumn(l, texts, cup, scale);
    }
    // Where the floors keep the column too tall still, the cup gives up its room first, then the button.
    if (ColumnHeight(l) > roomH && l.cupSide > 0) {
        l.cupSide = std::max(0.0, l.cupSide - (ColumnHeight(l) - roomH));
        if (l.cupSide < CupSmallest) l.cupSide = 0;
    }
    if (ColumnHeight(l) > roomH) {
        l.okSide = std::max(0.0, l.okSide - (ColumnHeight(l) - roomH));
        if (l.okSide < OkSmallest) l.okSide = 0;
    }
    // A name wider than the field widens it (and the panel), as far as the window lets it.
    const double sides = 2 * SideRoom * l.gap;
    UseArial(NameFontIn(l, texts.name, roomW - sides - 2 * l.fieldPad));
    // Room for the caret on either side of the name, so that it stays centred wherever the caret stands.
    const double nameField = TextWidth(texts.name) + l.nameH + 2 * l.fieldPad;
    l.fieldWidth = std::min(std::max(l.fieldWidth, nameField), roomW - sides);
    width = std::max(width, l.fieldWidth + sides) + 2 * rim;
    const double height = ColumnHeight(l) + 2 * rim;
    l.panelLeft = std::round(W / 2 - width / 2);
    l.panelRight = l.panelLeft + std::round(width);
    l.panelTop = std::round(std::max(margin, H / 2 - height / 2));
    l.panelBottom = l.panelTop + std::round(height);
    return l;
}

// The text centred across the window, its top at y.
void PutCentred(const std::string& text, double W, double y, std::uint32_t colour) {
    double w = 0, h = 0;
    MeasureText(text, w, h);
    const double x = W / 2 - w / 2 - 1;
    PutTextBox(x, y, x + w + 2, y + h + 2, text, 0, D2Brush(colour));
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

// The field: a dark pane of glass in a fine gold line, the name centred on it with its caret. Returns the
// field's bottom.
double DrawField(const EntryLayout& l, double W, double top, const std::string& name, int caret) {
    const double left = std::round(W / 2 - l.fieldWidth / 2), right = left + std::round(l.fieldWidth);
    const double bottom = top + std::round(l.nameH + 2 * l.fieldPad);
    const double line = std::max(1.0, std::round(l.nameH / 24));
    D2DefLine(0);
    D2PBox(left, top, right, bottom, D2Brush(GoldText));
    D2PBox(left + line, top + line, right - line, bottom - line,
           D2GradientBrush(FieldGlass, 2, 0, top, 0, bottom, 1));
    UseArial(NameFontIn(l, name, l.fieldWidth - 2 * l.fieldPad));
    double w = 0, h = 0;
    MeasureText(name, w, h);
    const double x = W / 2 - w / 2 - 1, y = top + (bottom - top - h) / 2;
    PutTextBox(x, y, x + w + 2, y + h + 2, name, 0, D2Brush(NameInk));
    DrawCaret(x, y, w, h, caret);
    return bottom;
}

// The OK button under the field; a window too short for it leaves none, and then only Enter ends the entry.
void DrawEntryOk(double W, double top, double side) {
    NameOkHover = false;
    NameOkBox = {};
    if (side <= 0) return;
    const double left = std::round(W / 2 - side / 2);
    NameOkBox = {left, top, left + side, top + side};
    NameOkHover = StrictlyInside(NameOkBox, RtMouseX(), RtMouseY());
    DrawOkButton(left, top, side, NameOkHover);
}

void DrawNameEntry(int place, int caret) {
    const double W = RtClientWidth(), H = RtClientHeight();
    D2BeginFrame(D2WindowTarget, Black);
    const EntryTexts texts = TextsOf(place);
    const D2BitmapId cup = CupFor(place);
    const EntryLayout l = LayOutEntry(W, H, texts, cup != 0);
    const double rim = PanelRim();
    DrawBackground({l.panelLeft + rim, l.panelTop + rim, l.panelRight - rim, l.panelBottom - rim});
    DrawPanel(l.panelLeft, l.panelTop, l.panelRight, l.panelBottom);
    double y = l.panelTop + rim + 0.4 * l.gap;
    UseHeadingFont(l.headingFont);
    PutCentred(texts.heading, W, y, GoldText);
    y += l.headingH + l.gap;
    if (l.cupSide > 0) {
        D2Put(std::round(W / 2 - l.cupSide / 2), y, cup, l.cupSide, l.cupSide, 1);
        y += l.cupSide + l.gap;
    }
    UseArial(l.scoreFont, true);
    PutCentred(texts.score, W, y, GoldText);
    y += l.scoreH + l.gap;
    UseArial(l.labelFont);
    PutCentred(texts.label, W, y, ParchmentText);
    y += l.labelH + 0.4 * l.gap;
    y = DrawField(l, W, std::round(y), texts.name, caret) + l.gap;
    DrawEntryOk(W, std::round(y), l.okSide);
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
