// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/score_panels.h"

#include "platform/runtime.h"
#include "platform/translation.h"
#include "platform/text.h"
#include "rules/blocks.h"
#include "screen/board_cursor.h"
#include "screen/game_loop.h"
#include "ui/assets.h"
#include "ui/audio_toggles.h"
#include "ui/game_clock.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double ScoreFontUnits = 30;  // the score's font size, in board units
constexpr double ScoreBandCentre = 26; // the score's centre below the board's top, in board units
constexpr double PopupFontSize = 40, BannerFontSize = 20; // at 1280 x 720
constexpr double PopupRise = 50; // pixels over the label's life
constexpr int TextNormal = 400;
constexpr int TextStretch = 5;
constexpr double GameOverSwingSeconds = 2;
constexpr double GameOverSwings = 8; // half swings: the picture goes up and down four times
constexpr double GoOnAfterSeconds = 3;  // the line saying how to go on shows this long after the break
constexpr double GoOnFadeSeconds = 0.5;
constexpr double GoOnFontSize = 24;     // at 1280 x 720
constexpr double BannerCycle = 4;    // seconds: hidden two, fading in one, shown one
constexpr double BannerMargin = 5;   // pixels above the window's bottom edge
constexpr double BannerBackingX = 1, BannerBackingY = 0.5; // the backing's reach beyond the text, in text heights
constexpr double Pi = 3.141592653589793;
const char* const BannerText = TrMark("DEMONSTRATION\r\nPress [Escape] for main menu");
constexpr double NoticeFontSize = 28; // at 1280 x 720
constexpr double NoticeBackingX = 1, NoticeBackingY = 0.6; // the backing's reach beyond the text, in text heights

double Frac(double v) {
    return v - std::trunc(v);
}

} // namespace

PopupLook ScorePopupLook(const ScorePopup& popup, double now, double w, double h) {
    PopupLook look{};
    const double t = (now - popup.time) / ScorePopupSeconds;
    if (!(t < 1)) return look;
    look.alive = true;
    look.x = popup.x - w / 2;
    look.y = popup.y - h / 2 - PopupRise * t;
    // Both alphas stay at 1 or more: an alpha of 0 would draw opaque.
    look.shadowAlpha = int(std::lround(101 - 100 * t));
    look.labelAlpha = int(std::lround(255 - 254 * t));
    return look;
}

std::string ScorePanelText(std::int32_t score) {
    return Tr("SCORE ") + std::to_string(score);
}

double ScorePanelFontSize(const GameLayout& layout) {
    return ScoreFontUnits * layout.Scale;
}

double ScorePanelTop(const GameLayout& layout, double textHeight) {
    return layout.BoardTop + ScoreBandCentre * layout.Scale - textHeight / 2;
}

void DrawScorePanel() {
    D2SetFont(D2Font("arial", ScorePanelFontSize(Layout), TextNormal, true, TextStretch));
    const std::string text = ScorePanelText(GameScore);
    double w = 0, h = 0;
    MeasureText(text, w, h);
    const double centre = RtClientWidth() / 2.0;
    const double y0 = ScorePanelTop(Layout, h);
    const int flags = TextCentre | TextMiddle;
    // Two soft shadows, then the gradient text over them.
    PutTextBox(centre - w / 2 - 1, y0 + 1, centre + w / 2 + 1, y0 + 2 + h, text, flags,
               D2Brush(D2Argb(120, 0, 0, 0)));
    PutTextBox(centre - w / 2 - 2, y0 + 2, centre + w / 2 + 1, y0 + 3 + h, text, flags,
               D2Brush(D2Argb(50, 0, 0, 0)));
    const D2Paint gradient = D2GradientBrush(ScoreGradient.data(), int(ScoreGradient.size()), centre,
                                             Layout.BoardTop + 5, centre, Layout.BoardTop + 5 + h, 1);
    PutTextBox(centre - w / 2, y0, centre + w / 2 + 1, y0 + 1 + h, text, flags, gradient);
}

void DrawScorePopups() {
    if (ScorePopupList.empty()) return;
    D2SetFont(D2Font("arial", WindowTextSize(PopupFontSize), TextNormal, false, TextStretch));
    const double now = GameClock();
    std::size_t i = 0;
    while (i < ScorePopupList.size()) {
        const std::string text = std::to_string(ScorePopupList[i].points);
        double w = 0, h = 0;
        MeasureText(text, w, h);
        const PopupLook look = ScorePopupLook(ScorePopupList[i], now, w, h);
        if (!look.alive) {
            // The last entry takes this place and is looked at next, so none is skipped.
            ScorePopupList[i] = ScorePopupList.back();
            ScorePopupList.pop_back();
            continue;
        }
        PutText(look.x - 2, look.y + 2, text, D2Brush(D2Argb(look.shadowAlpha, 0, 0, 0)));
        PutText(look.x, look.y, text, D2Brush(D2Argb(look.labelAlpha, 255, 255, 0)));
        ++i;
    }
}

// A few seconds after the break, a line under the picture says that any key or click goes on; it fades in
// on a dark backing that keeps it legible over the board.
void DrawGoOnLine(double pictureBottom) {
    const double shown = (GameClock() - BreakTime - GoOnAfterSeconds) / GoOnFadeSeconds;
    if (shown <= 0) return;
    const double opacity = std::min(1.0, shown);
    D2SetFont(D2Font("arial", WindowTextSize(GoOnFontSize), TextNormal, false, TextStretch));
    const std::string text = Tr("Press any key or click to go on");
    double w = 0, h = 0;
    MeasureText(text, w, h);
    const double x = RtClientWidth() / 2.0 - w / 2;
    const double y = std::min(pictureBottom + h / 2, RtClientHeight() - 1.5 * h);
    D2DefLine(0);
    // An alpha byte of 0 would draw opaque: the faintest step is 1.
    const int backing = std::max(1, int(std::lround(190 * opacity)));
    D2PBox(x - h, y - h / 3, x + w + h, y + h * 4 / 3, D2Brush(D2Argb(backing, 8, 12, 32)));
    PutText(x, y, text, D2Brush(D2Argb(std::max(1, int(std::lround(255 * opacity))), 0xF2, 0xE4, 0xC0)));
}

void DrawGameOverPicture() {
    const double g = std::min(1.0, (GameClock() - BreakTime) / GameOverSwingSeconds);
    const double x = RtClientWidth() / 2.0 - GameOverWidth / 2;
    const double y = RtClientHeight() / 2.0 - GameOverHeight / 2 +
                     std::sin(GameOverSwings * Pi * g) * GameOverHeight * (1 - g);
    D2Put(x, y, Bitmaps.gameOver, GameOverWidth, GameOverHeight);
    DrawGoOnLine(y + GameOverHeight);
}

CaptionRoom DemoBannerRoom(const GameLayout& l, double width, double height) {
    const bool stacked = l.VialTop > l.BoardTop + l.BoardSize;
    if (stacked) {
        const TargetBox icons = AudioIconsArea(width, height);
        return {l.VialLeft + l.VialWidth + BannerMargin, width - BannerMargin, icons.top - BannerMargin};
    }
    return {BannerMargin, l.BoardLeft - BannerMargin, height - BannerMargin};
}

namespace {

bool FitsWidth(const std::string& text, double width) {
    double w = 0, h = 0;
    MeasureText(text, w, h);
    return w <= width;
}

// One paragraph's words, greedily into lines; a last line of one word takes the word before it along when
// both fit.
std::vector<std::string> WrappedParagraph(const std::string& paragraph, double width) {
    std::vector<std::string> lines;
    std::istringstream words(paragraph);
    std::string word;
    while (words >> word) {
        if (!lines.empty() && FitsWidth(lines.back() + " " + word, width))
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    const std::size_t n = lines.size();
    if (n >= 2 && lines[n - 1].find(' ') == std::string::npos) {
        const std::size_t space = lines[n - 2].rfind(' ');
        if (space != std::string::npos) {
            const std::string joined = lines[n - 2].substr(space + 1) + " " + lines[n - 1];
            if (FitsWidth(joined, width)) {
                lines[n - 1] = joined;
                lines[n - 2].erase(space);
            }
        }
    }
    return lines;
}

} // namespace

std::string WrappedToWidth(const std::string& text, double width) {
    std::string plain;
    for (char c : text)
        if (c != '\r') plain += c;
    std::istringstream paragraphs(plain);
    std::string paragraph, wrapped;
    while (std::getline(paragraphs, paragraph)) {
        for (const std::string& line : WrappedParagraph(paragraph, width)) {
            if (!wrapped.empty()) wrapped += "\n";
            wrapped += line;
        }
    }
    return wrapped;
}

void DrawDemoBanner() {
    const CaptionRoom room = DemoBannerRoom(Layout, RtClientWidth(), RtClientHeight());
    const double roomWidth = room.right - room.left;
    // Narrower than its room wants, the caption's font shrinks towards the legible floor before it wraps.
    double size = WindowTextSize(BannerFontSize), w = 0, h = 0;
    D2SetFont(D2Font("arial", size, TextNormal, false, TextStretch));
    MeasureText(Tr(BannerText), w, h);
    if (w > roomWidth) size = std::max(std::min(size, LegibleTextPixels), size * roomWidth / w);
    D2SetFont(D2Font("arial", size, TextNormal, false, TextStretch));
    const std::string banner = WrappedToWidth(Tr(BannerText), roomWidth);
    MeasureText(banner, w, h);
    const double x = (room.left + room.right) / 2 - w / 2;
    const double y = room.bottom - h;
    const double a = std::min(1.0, std::max(0.0, (Frac(GameClock() / BannerCycle) - 0.5) * 4));
    const int alpha = int(std::lround(255 * a));
    // An alpha of 0 would draw opaque: the hidden half of the cycle draws nothing at all.
    if (alpha == 0) return;
    // A soft night-blue backing, fading with the text, keeps it legible over the backdrop; it reaches a line's
    // height beyond the text, never past the room's edges.
    const double lineHeight = h / double(std::count(banner.begin(), banner.end(), '\n') + 1);
    const double padX = std::max(0.0, std::min(BannerBackingX * lineHeight, x - room.left));
    const double padY = BannerBackingY * lineHeight;
    D2Put(x - padX, y - padY, Bitmaps.shadow, w + 2 * padX, h + 2 * padY, a);
    const int flags = TextCentre | TextMiddle;
    PutTextBox(x, y, x + w, y + h, banner, flags, D2Brush(D2Argb(alpha, 0, 0, 0)));
    PutTextBox(x, y, x + w, y + h, banner, flags, D2Brush(D2Argb(alpha, 255, 255, 255)));
}

void DrawHintNotice() {
    if (!NoHintShown(GameClock())) return;
    D2SetFont(D2Font("arial", WindowTextSize(NoticeFontSize), TextNormal, false, TextStretch));
    const std::string notice = Tr("No block in reach");
    double w = 0, h = 0;
    MeasureText(notice, w, h);
    const double x = Layout.BoardLeft + Layout.BoardSize / 2 - w / 2;
    const double y = Layout.BoardTop + Layout.BoardSize / 2 - h / 2;
    const double padX = NoticeBackingX * h, padY = NoticeBackingY * h;
    D2Put(x - padX, y - padY, Bitmaps.shadow, w + 2 * padX, h + 2 * padY, 1);
    const int flags = TextCentre | TextMiddle;
    PutTextBox(x + 1, y + 1, x + w + 1, y + h + 1, notice, flags, D2Brush(D2Argb(255, 0, 0, 0)));
    PutTextBox(x, y, x + w, y + h, notice, flags, D2Brush(D2Argb(255, 255, 224, 140)));
}
