// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The score table screen: the 20 places in one panel over the night sky, in four aligned columns (place, name,
// score, date) with a cup column before them; the first three places on gold, silver and bronze bands with
// their cups swelling inside their rows, the new entry on a lit plaque, and the OK button under the list. Tab,
// Left, Right or the two tabs beside the OK button turn to the player's statistics and back. Enter, Escape,
// Space, the OK button or the close box end it.
#include "scores/high_scores.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/translation.h"
#include "scores/statistics_page.h"
#include "ui/assets.h"
#include "ui/background.h"
#include "ui/events.h"
#include "ui/targets.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double CupPeriod = 3;   // seconds for one swell of the cups and one pulse of the new entry
constexpr int PodiumPlaces = 3;
constexpr double RowFont = 22;    // at 1280 x 720, when the window's height leaves room for it
constexpr double HeadingFont = 34;
constexpr double MeasuredFont = 20;     // the size the rows are measured at before their size is chosen
constexpr double WidthRoom = 0.94;       // of the panel's inside: the rows' margin and the fonts' rounding
constexpr double RowSpacing = 1.25;      // a row's height in lines of its font: room for the bands' edges
constexpr double TallestRows = 1.7;      // a tall window spreads the rows up to this
constexpr double ColumnGap = 1.1;        // between columns, in lines
constexpr double OkMinSide = 32, OkMaxSide = 128, OkMargin = 5;
constexpr double FadeRate = 2;           // the previous screen fades out in half a second
constexpr std::uint32_t Black = 0;
constexpr double TabFont = 20;           // at 1280 x 720
constexpr int TablePage = 0, StatisticsPage = 1, PageCount = 2;
const char* const PageNames[PageCount] = {TrMark("Scores"), TrMark("Statistics")};

struct Podium {
    std::uint32_t band;
    double cupPhase;
    std::uint32_t text;
};
// Dark gold, slate and copper bands with pale lettering: the podium reads as such and keeps the columns.
constexpr Podium PodiumRows[PodiumPlaces] = {
    {0x7A5A12, 0, 0xFFF0C0},
    {0x4C5874, 2 * Pi / 3, 0xEEF2FA},
    {0x7A3B1E, 4 * Pi / 3, 0xFFE6D0},
};

D2BitmapId PodiumCup(int place) {
    const D2BitmapId cups[PodiumPlaces] = {Bitmaps.goldCup, Bitmaps.silverCup, Bitmaps.bronzeCup};
    return cups[place - 1];
}

void UseRowFont(double size) {
    constexpr int Regular = 400, NormalStretch = 5;
    D2SetFont(D2Font("arial", size, Regular, false, NormalStretch));
}

// Where everything goes in a window of the size now: the font and row height that fit the 20 rows in the
// window's height, the four columns as wide as their widest text, the panel round them.
struct TableLayout {
    double fontSize = 0, rowHeight = 0, lineHeight = 0;
    double cupWidth = 0, gap = 0;
    std::array<double, 4> columnWidth{}; // place, name, score, date
    double headingHeight = 0;            // 0: no room for the heading
    double okSide = 0;
    double panelLeft = 0, panelTop = 0, panelRight = 0, panelBottom = 0;
    double rowsLeft = 0, rowsTop = 0, rowsRight = 0;
};

std::array<double, 4> ColumnWidths() {
    std::array<double, 4> widths{};
    for (int place = 1; place <= HighScorePlaces; ++place) {
        const HighScoreRow row = HighScoreRowOf(place);
        const std::string* cells[4] = {&row.place, &row.name, &row.score, &row.date};
        for (int c = 0; c < 4; ++c) {
            double w = 0, h = 0;
            MeasureText(*cells[c], w, h);
            widths[c] = std::max(widths[c], w);
        }
    }
    return widths;
}

// The rows' width: the cup column, the four columns with a gap before each, and a little past the date.
double RowsWidth(double cupWidth, double gap, const std::array<double, 4>& columns) {
    double width = cupWidth + gap / 2;
    for (double w : columns) width += gap + w;
    return width;
}

double LineHeightOf(double fontSize) {
    UseRowFont(fontSize);
    double w = 0, h = 0;
    MeasureText("Ag", w, h);
    return h;
}

TableLayout LayOutTable(double W, double H) {
    TableLayout t;
    const double rim = PanelRim();
    const double margin = std::round(std::max(4.0, 0.02 * std::min(W, H)));
    t.okSide = std::clamp(0.12 * H, OkMinSide, OkMaxSide * std::max(1.0, WindowScale()));
    const double inner = H - 2 * margin - 2 * rim - t.okSide - 2 * OkMargin;
    UseHeadingFont(WindowTextSize(HeadingFont));
    double headingW = 0;
    MeasureText(Tr("Scores"), headingW, t.headingHeight);
    // The heading goes first when the rows would fall below the legible size with it.
    double rows = inner - t.headingHeight;
    if (rows / HighScorePlaces < RowSpacing * LineHeightOf(LegibleTextPixels)) {
        t.headingHeight = 0;
        rows = inner;
    }
    // The rows grow with the window's larger side up to what its height and width leave them (texts scale
    // with their font, so one measure at a known size tells both), never below the legible size.
    const double line0 = LineHeightOf(MeasuredFont);
    const double width0 = RowsWidth(line0 * RowSpacing, ColumnGap * line0, ColumnWidths());
    const double byHeight = MeasuredFont * rows / (line0 * RowSpacing * HighScorePlaces);
    const double byWidth = MeasuredFont * WidthRoom * (W - 2 * margin - 2 * rim) / width0;
    const double designed = RowFont * std::max(W / ReferenceWidth, H / ReferenceHeight);
    t.fontSize = std::max(LegibleTextPixels, std::min({byHeight, byWidth, designed}));
    t.lineHeight = LineHeightOf(t.fontSize);
    t.rowHeight = std::max(t.lineHeight, std::min(t.lineHeight * TallestRows, rows / HighScorePlaces));
    t.columnWidth = ColumnWidths();
    t.gap = ColumnGap * t.lineHeight;
    t.cupWidth = t.rowHeight;
    const double rowsWidth = RowsWidth(t.cupWidth, t.gap, t.columnWidth);
    const double panelW = std::min(W - 2 * margin, std::max(rowsWidth, headingW) + 2 * rim + 2 * t.gap);
    t.panelLeft = std::round(W / 2 - panelW / 2);
    t.panelRight = t.panelLeft + std::round(panelW);
    const double panelH = t.headingHeight + HighScorePlaces * t.rowHeight + t.okSide + 2 * OkMargin + 2 * rim;
    t.panelTop = std::round(std::max(margin, H / 2 - panelH / 2));
    t.panelBottom = std::round(std::min(H - margin, t.panelTop + panelH));
    t.rowsLeft = W / 2 - rowsWidth / 2;
    t.rowsRight = t.rowsLeft + rowsWidth;
    t.rowsTop = t.panelTop + rim + t.headingHeight;
    return t;
}

void DrawHeading(const TableLayout& t, double W, int page) {
    if (t.headingHeight <= 0) return;
    UseHeadingFont(WindowTextSize(HeadingFont));
    const double top = t.panelTop + PanelRim() * 0.6;
    PutTextBox(0, top, W, top + t.headingHeight, Tr(PageNames[page]), TextCentre, D2Brush(GoldText));
}

// The cell's text, left-aligned from x, or right-aligned to x when right is set.
void PutCell(const std::string& text, double x, double top, double height, bool right, std::uint32_t colour) {
    double w = 0, h = 0;
    MeasureText(text, w, h);
    const double left = right ? x - w : x;
    const double y = top + (height - h) / 2;
    PutTextBox(left, y, left + w, y + h, text, 0, D2Brush(colour));
}

// The new entry's plaque pulses between lit and brighter still, so that the eye finds it at once.
void DrawRowGround(const TableLayout& t, int place, double top, int newPlace, double angle) {
    const double bottom = top + t.rowHeight;
    if (place == newPlace) {
        const double pad = t.rowHeight * 0.3;
        DrawPlaque(t.rowsLeft - pad, top - pad * 0.5, t.rowsRight + pad, bottom + pad * 0.5, true,
                   0.85 + 0.15 * std::sin(4 * angle));
        return;
    }
    D2DefLine(0);
    if (place <= PodiumPlaces)
        D2PBox(t.rowsLeft, top + 1, t.rowsRight, bottom - 1, D2Brush(PodiumRows[place - 1].band));
    else if (place % 2 == 0)
        D2PBox(t.rowsLeft, top + 1, t.rowsRight, bottom - 1, D2Brush(StripeBand));
}

// A podium cup swells and shrinks within its row, the three a third of a period apart.
void DrawCup(const TableLayout& t, int place, double top, double angle) {
    const double c = t.rowHeight * (0.82 + 0.14 * std::sin(angle + PodiumRows[place - 1].cupPhase));
    const double cx = t.rowsLeft + t.cupWidth / 2 + t.gap / 4, cy = top + t.rowHeight / 2;
    D2Put(cx - c / 2, cy - c / 2, PodiumCup(place), c, c, 1);
}

void DrawRows(const TableLayout& t, int newPlace, double angle) {
    UseRowFont(t.fontSize);
    for (int place = 1; place <= HighScorePlaces; ++place) {
        const double top = t.rowsTop + (place - 1) * t.rowHeight;
        DrawRowGround(t, place, top, newPlace, angle);
        if (place <= PodiumPlaces) DrawCup(t, place, top, angle);
        std::uint32_t colour = place <= PodiumPlaces ? PodiumRows[place - 1].text : ParchmentText;
        if (place == newPlace) colour = LitButtonText;
        const HighScoreRow row = HighScoreRowOf(place);
        double x = t.rowsLeft + t.cupWidth + t.gap;
        PutCell(row.place, x + t.columnWidth[0], top, t.rowHeight, true, colour);
        x += t.columnWidth[0] + t.gap;
        PutCell(row.name, x, top, t.rowHeight, false, colour);
        x += t.columnWidth[1] + t.gap;
        PutCell(row.score, x + t.columnWidth[2], top, t.rowHeight, true, colour);
        x += t.columnWidth[2] + t.gap;
        PutCell(row.date, x, top, t.rowHeight, false, colour);
    }
}

// The OK button centred under the list, inside the panel.
void DrawOkUnderTheList(const TableLayout& t, double W) {
    const double s = t.okSide;
    const double okX = W / 2 - s / 2;
    const double okY = std::min(t.rowsTop + HighScorePlaces * t.rowHeight + OkMargin,
                                t.panelBottom - PanelRim() / 2 - s);
    ScoreOkBox = {okX, okY, okX + s, okY + s};
    ScoreOkHover = StrictlyInside(ScoreOkBox, RtMouseX(), RtMouseY());
    DrawOkButton(okX, okY, s, ScoreOkHover);
}

// The two page tabs left and right of the OK button, as wide as their names, the page shown lit.
void DrawPageTabs(int page) {
    UseRowFont(WindowTextSize(TabFont));
    double w = 0, h = 0;
    MeasureText("Ag", w, h);
    const double tabH = h * 1.7, pad = tabH * 0.7, gap = pad / 2;
    const double middle = (ScoreOkBox.top + ScoreOkBox.bottom) / 2;
    ScorePageTabBoxes.clear();
    for (int k = 0; k < PageCount; ++k) {
        MeasureText(Tr(PageNames[k]), w, h);
        const double width = w + 2 * pad;
        const double left = k == TablePage ? ScoreOkBox.left - gap - width : ScoreOkBox.right + gap;
        ScorePageTabBoxes.push_back({left, middle - tabH / 2, left + width, middle + tabH / 2});
        const TargetBox& tab = ScorePageTabBoxes.back();
        DrawPlaque(tab.left, tab.top, tab.right, tab.bottom, k == page);
        PutTextBox(tab.left, tab.top, tab.right, tab.bottom, Tr(PageNames[k]), TextCentre | TextMiddle,
                   D2Brush(k == page ? LitButtonText : ParchmentText));
    }
}

// Tab, Left and Right turn to the other page; a click on a tab opens its page.
int TurnedPage(int page) {
    if (ScoreKey == KeyTab || ScoreKey == KeyLeft || ScoreKey == KeyRight) {
        page = page == TablePage ? StatisticsPage : TablePage;
        ScoreKey = 0;
    }
    if (ScorePageClicked > 0 && ScorePageClicked <= PageCount) page = ScorePageClicked - 1;
    ScorePageClicked = 0;
    return page;
}

// The statistics take the room of the rows, across the panel's inside.
void DrawStatisticsPage(const TableLayout& t) {
    const double rim = PanelRim();
    DrawStatisticsLines({t.panelLeft + rim * 1.3, t.rowsTop, t.panelRight - rim * 1.3,
                         t.rowsTop + HighScorePlaces * t.rowHeight},
                        ParchmentText, StripeBand);
}

} // namespace

void ShowScoreTable(int place) {
    const int savedMode = ScreenMode;
    ScreenMode = ModeScoreTable;
    ScoreOkClicked = false;
    ScoreOkHover = false;
    ScoreKey = 0;
    ScorePageClicked = 0;
    int page = TablePage;
    const D2BitmapId previous = D2SnapshotBitmap();
    D2SetRT(D2WindowTarget);
    const double t0 = RtClock();
    while (RtWindowExists()) {
        if (ScoreKey == KeyEnter || ScoreKey == KeyEscape || ScoreKey == KeySpace) ScoreOkClicked = true;
        page = TurnedPage(page);
        const double now = RtClock();
        const double angle = 2 * Pi * (now / CupPeriod - std::floor(now / CupPeriod));
        const double W = RtClientWidth(), H = RtClientHeight();
        D2BeginFrame(D2WindowTarget, Black);
        const TableLayout t = LayOutTable(W, H);
        const double rim = PanelRim();
        DrawBackground({t.panelLeft + rim, t.panelTop + rim, t.panelRight - rim, t.panelBottom - rim});
        DrawPanel(t.panelLeft, t.panelTop, t.panelRight, t.panelBottom);
        DrawHeading(t, W, page);
        if (page == TablePage) DrawRows(t, place, angle);
        else DrawStatisticsPage(t);
        DrawOkUnderTheList(t, W);
        DrawPageTabs(page);
        const double fade = (now - t0) * FadeRate;
        if (fade < 1) D2Put(0, 0, previous, W, H, 1 - fade);
        D2EndFrame();
        AnswerQuitKey();
        RtPumpEvents();
        if (ScoreOkClicked || CloseRequested) break;
    }
    CloseRequested = false;
    ScoreOkBox = {};
    ScorePageTabBoxes.clear();
    D2FreeBitmap(previous);
    ScreenMode = savedMode;
}
