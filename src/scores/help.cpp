// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen: a panel over the moving backdrop with its heading, its pages (the rules with the points, the
// controls for the keyboard, the mouse and the gamepad, and About: the version, the licence and the player's
// folders) behind tabs, and the OK button; along the bottom edge the ten tokens walk through the vial's merging
// pairs, one pair every 5 seconds.
#include "scores/help.h"

#include "platform/draw.h"
#include "platform/paths.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "ui/assets.h"
#include "ui/background.h"
#include "ui/controls.h"
#include "ui/events.h"
#include "ui/input.h"
#include "ui/targets.h"
#include "ui/text_panels.h"
#include "ui/tiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#ifndef GLIMMER_VERSION
#error "GLIMMER_VERSION: the game's version, set by the build from the project's version"
#endif

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int TokenTypes = 10;
constexpr double PairCycle = 50; // seconds for the ten pairs, 5 seconds each
constexpr double TextFont = 20;  // at 1280 x 720
constexpr double RowMargin = 5;  // the token row sits this far above the bottom edge
constexpr std::uint32_t Black = 0, AliceBlue = 0xF0F8FF;

const char* const RuleLines[] = {
    TrMark("You can move 1 or more token to the empty case."),
    TrMark("Try to match 3 or more tokens of the same type."),
    TrMark("When a block is formed, all tokens from that block are poured into the vial."),
    TrMark("Each symbol has a corresponding symbol with which it can merge to form another."),
    TrMark("The symbols merge only in the vial."),
    TrMark("Be careful because the vial cannot contain more than 20 tokens"),
    TrMark("otherwise it will break and the game is over!"),
    "",
    TrMark("More token in a block, more points you win :"),
};

// The star of the merging token: its size runs from -s through 0 to s; a negative size is drawn at its
// absolute size about the same centre, so the star shrinks away and grows back.
void DrawStar(double x, double y, double s, double f) {
    const double e = -s * (1 - f);
    const double sx = x + f * s * std::sin(2 * Pi * f);
    const double sy = y + f * s * std::cos(2 * Pi * f);
    double left = sx - e, topY = sy - e, size = s + 2 * e;
    if (size < 0) {
        left += size;
        topY += size;
        size = -size;
    }
    if (size > 0) D2Put(left, topY, Bitmaps.star, size, size, 1 - std::fabs(2 * f - 1));
}

// The panel ends above the token row and the room its swelling token takes, so that the two never meet.
double TextBottom(double W, double H) {
    const double s = HelpTokenSide(W, H);
    return H - RowMargin - s - s / 2;
}

// In step n the tokens of types n + 1 and n + 2 light up and type n + 3 swells under a star (types round
// from 10 to 1), the vial's merging rule.
void DrawTokenRow(double W, double H, double now) {
    const double cycle = now / PairCycle;
    const double phase = TokenTypes * (cycle - std::floor(cycle));
    const int n = int(phase);
    const double f = phase - n;
    const double s = HelpTokenSide(W, H);
    for (int k = 1; k <= TokenTypes; ++k) {
        const double x = k * W / 11 - s / 2, y = H - s - RowMargin;
        PutTile(Bitmaps.tokens, k - 1, x, y, s, s);
        if (k - 1 == n || k - 1 == (n + 1) % TokenTypes)
            PutTile(Bitmaps.tokensLit, k - 1, x, y, s, s, 1 - std::fabs(2 * f - 1));
        if (k - 1 == (n + 2) % TokenTypes) {
            const double d = std::sin(Pi * f) * s / 4;
            PutTile(Bitmaps.tokens, k - 1, x - d, y - 2 * d, s + 2 * d, s + 2 * d);
            DrawStar(x, y, s, f);
        }
    }
}

constexpr double HeadingFont = 34, TabFont = 20; // at 1280 x 720
constexpr double OkSide = 64, OkSmallest = 32;  // at 1280 x 720, and its floor
constexpr double HelpFadeSeconds = 1;
constexpr double ShortestWithHeading = 480; // a shorter window gives the heading's room to the page: the tabs name it
constexpr double RowGap = 0.25;             // between the controls' rows, in lines
constexpr double ColumnGap = 0.7;           // between the controls' columns, in lines
constexpr int RulesPage = 0; // the controls' pages follow it

void UseTextFont(double size) {
    constexpr int Regular = 400, NormalStretch = 5;
    D2SetFont(D2Font("arial", size, Regular, false, NormalStretch));
}

double LineHeight() {
    double w = 0, h = 0;
    MeasureText("Ag", w, h);
    return h;
}

// The paragraphs of the help text: its lines as the text ends them.
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        paragraphs.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return paragraphs;
}

// Where the help's parts lie in a window of the size now: the panel above the token row, the heading, the
// two tabs and the OK button in it, and the room left between them for the page.
struct HelpLayout {
    double panelLeft = 0, panelTop = 0, panelRight = 0, panelBottom = 0;
    double headingTop = 0, headingHeight = 0;
    std::vector<TargetBox> tabs;
    double tabFont = 0;
    double contentLeft = 0, contentTop = 0, contentRight = 0, contentBottom = 0;
    TargetBox ok;
};

HelpLayout LayOutHelp(double W, double H, const std::vector<std::string>& tabLabels, int page) {
    HelpLayout l;
    const double rim = PanelRim();
    const double margin = std::round(std::max(4.0, 0.015 * std::min(W, H)));
    l.panelLeft = margin;
    l.panelRight = W - margin;
    l.panelTop = margin;
    // The token row belongs with the rules; the controls take the whole height.
    l.panelBottom = page == RulesPage ? std::round(TextBottom(W, H)) : H - margin;
    UseHeadingFont(WindowTextSize(HeadingFont));
    double w = 0;
    if (H >= ShortestWithHeading) MeasureText(Tr("Aide"), w, l.headingHeight);
    l.headingTop = l.panelTop + rim * 0.5;
    // The tabs: two plaques side by side under the heading, as wide as their labels.
    l.tabFont = WindowTextSize(TabFont);
    UseTextFont(l.tabFont);
    const double tabH = LineHeight() * 1.7;
    const double pad = tabH * 0.7;
    std::vector<double> widths;
    double row = pad * double(tabLabels.size() - 1);
    for (const std::string& label : tabLabels) {
        double w = 0, h = 0;
        MeasureText(label, w, h);
        widths.push_back(w + 2 * pad);
        row += widths.back();
    }
    const double tabTop = l.headingTop + l.headingHeight;
    double x = W / 2 - row / 2;
    for (double w : widths) {
        l.tabs.push_back({x, tabTop, x + w, tabTop + tabH});
        x += w + pad;
    }
    l.contentLeft = l.panelLeft + rim * 1.3;
    l.contentRight = l.panelRight - rim * 1.3;
    l.contentTop = tabTop + tabH + rim * 0.3;
    const double okSide = std::max(OkSide * WindowScale(), OkSmallest);
    if (l.headingHeight > 0) {
        const double okTop = l.panelBottom - rim * 0.6 - okSide;
        l.ok = {W / 2 - okSide / 2, okTop, W / 2 + okSide / 2, okTop + okSide};
        l.contentBottom = okTop - rim * 0.2;
    } else {
        // A short window: the button goes to the end of the tabs' row, the page takes the height under it.
        const double okTop = tabTop + tabH / 2 - okSide / 2;
        l.ok = {l.contentRight - okSide, okTop, l.contentRight, okTop + okSide};
        l.contentTop = std::max(l.contentTop, l.ok.bottom + rim * 0.2);
        l.contentBottom = l.panelBottom - rim * 0.6;
    }
    return l;
}

void DrawFrameOfHelp(const HelpLayout& l, double W, int page, const std::vector<std::string>& tabLabels) {
    DrawPanel(l.panelLeft, l.panelTop, l.panelRight, l.panelBottom);
    if (l.headingHeight > 0) {
        UseHeadingFont(WindowTextSize(HeadingFont));
        PutTextBox(0, l.headingTop, W, l.headingTop + l.headingHeight, Tr("Aide"), TextCentre, D2Brush(GoldText));
    }
    UseTextFont(l.tabFont);
    for (std::size_t k = 0; k < l.tabs.size(); ++k) {
        const TargetBox& tab = l.tabs[k];
        DrawPlaque(tab.left, tab.top, tab.right, tab.bottom, int(k) == page);
        PutTextBox(tab.left, tab.top, tab.right, tab.bottom, tabLabels[k], TextCentre | TextMiddle,
                   D2Brush(int(k) == page ? LitButtonText : ParchmentText));
    }
    D2Put(l.ok.left, l.ok.top, Bitmaps.ok, l.ok.right - l.ok.left, l.ok.bottom - l.ok.top, 1);
}

// The largest font from the designed size down to the legible floor at which the page's height fits.
template <typename Height>
double FittingFont(double designed, double room, Height heightAt) {
    double size = WindowTextSize(designed);
    while (size > LegibleTextPixels && heightAt(size) > room) size = std::max(LegibleTextPixels, size * 0.94);
    return size;
}

// The rules and the points, each paragraph wrapped to the page's width with no word left alone, centred.
void DrawRulesPage(const HelpLayout& l, const std::vector<std::string>& paragraphs) {
    const double width = l.contentRight - l.contentLeft;
    auto wrapped = [&](double size) {
        UseTextFont(size);
        std::vector<std::vector<std::string>> all;
        for (const std::string& paragraph : paragraphs) all.push_back(WrapWords(paragraph, width));
        return all;
    };
    auto heightAt = [&](double size) {
        std::size_t lines = 0;
        for (const auto& paragraph : wrapped(size)) lines += paragraph.size();
        return double(lines) * LineHeight();
    };
    const double room = l.contentBottom - l.contentTop;
    const double size = FittingFont(TextFont, room, heightAt);
    const auto all = wrapped(size);
    const double line = LineHeight();
    double y = l.contentTop + std::max(0.0, (room - heightAt(size)) / 2);
    UseTextFont(size);
    for (const auto& lines : all) {
        const double h = double(lines.size()) * line;
        if (!lines.front().empty())
            PutTextBox(l.contentLeft, y, l.contentRight, y + h, JoinLines(lines), TextCentre, D2Brush(AliceBlue));
        y += h;
    }
}

// The controls in four columns, each as wide as its longest text allows in the page's width; a cell too
// long for its column wraps within it.
struct ControlColumns {
    double x[4] = {}, width[4] = {};
};

const char* CellOf(const ControlRow& row, int column) {
    const char* cells[4] = {row.action, row.keyboard, row.mouse, row.gamepad};
    return cells[column];
}

const ControlRow HeaderRow = {TrMark("Action"), TrMark("Keyboard"), TrMark("Mouse"), TrMark("Gamepad")};

ControlColumns ColumnsFor(const HelpLayout& l, double gap) {
    ControlColumns c;
    double natural[4] = {}, total = 0;
    for (int column = 0; column < 4; ++column) {
        std::vector<const ControlRow*> rows = {&HeaderRow};
        for (const ControlRow& row : ControlsTable()) rows.push_back(&row);
        for (const ControlRow* row : rows) {
            double w = 0, h = 0;
            MeasureText(Tr(CellOf(*row, column)), w, h);
            natural[column] = std::max(natural[column], w);
        }
        total += natural[column];
    }
    const double room = l.contentRight - l.contentLeft - 3 * gap;
    const double zoom = std::min(1.0, room / total);
    double x = l.contentLeft + std::max(0.0, (room - total) / 2);
    for (int column = 0; column < 4; ++column) {
        c.x[column] = x;
        c.width[column] = natural[column] * zoom;
        x += c.width[column] + gap;
    }
    return c;
}

using WrappedRow = std::array<std::vector<std::string>, 4>;

// The header and each row, cells wrapped in their columns.
std::vector<WrappedRow> WrappedRows(const ControlColumns& c) {
    std::vector<WrappedRow> rows;
    std::vector<const ControlRow*> sources = {&HeaderRow};
    for (const ControlRow& row : ControlsTable()) sources.push_back(&row);
    for (const ControlRow* source : sources) {
        WrappedRow cells;
        for (int column = 0; column < 4; ++column)
            cells[column] = WrapWords(Tr(CellOf(*source, column)), c.width[column]);
        rows.push_back(cells);
    }
    return rows;
}

// A row as tall as its tallest cell, with a gap.
double RowHeight(const WrappedRow& row, double line) {
    std::size_t lines = 1;
    for (const auto& cell : row) lines = std::max(lines, cell.size());
    return double(lines) * line + line * RowGap;
}

// The controls at the size that fits them: on one page where they fit at the legible size, else page after
// page, each under the header, as many rows as fit.
struct ControlPages {
    double fontSize = 0;
    std::vector<std::vector<int>> pages; // indices into WrappedRows, the header (0) left out
};

ControlPages PageControls(const HelpLayout& l) {
    const double room = l.contentBottom - l.contentTop;
    auto heightAt = [&](double size) {
        UseTextFont(size);
        const double line = LineHeight();
        double h = 0;
        for (const WrappedRow& row : WrappedRows(ColumnsFor(l, line * ColumnGap))) h += RowHeight(row, line);
        return h;
    };
    ControlPages c;
    c.fontSize = FittingFont(TextFont, room, heightAt);
    UseTextFont(c.fontSize);
    const double line = LineHeight();
    const std::vector<WrappedRow> rows = WrappedRows(ColumnsFor(l, line * ColumnGap));
    double used = RowHeight(rows[0], line);
    c.pages.emplace_back();
    for (int i = 1; i < int(rows.size()); ++i) {
        const double h = RowHeight(rows[i], line);
        if (used + h > room && !c.pages.back().empty()) {
            c.pages.emplace_back();
            used = RowHeight(rows[0], line);
        }
        c.pages.back().push_back(i);
        used += h;
    }
    return c;
}

void DrawControlsPage(const HelpLayout& l, const ControlPages& pages, int part) {
    UseTextFont(pages.fontSize);
    const double line = LineHeight();
    const ControlColumns c = ColumnsFor(l, line * ColumnGap);
    const std::vector<WrappedRow> rows = WrappedRows(c);
    std::vector<int> shown = {0};
    for (int i : pages.pages[part]) shown.push_back(i);
    double height = 0;
    for (int i : shown) height += RowHeight(rows[i], line);
    double y = l.contentTop + std::max(0.0, (l.contentBottom - l.contentTop - height) / 2);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const WrappedRow& row = rows[shown[k]];
        const double h = RowHeight(row, line);
        if (k > 0 && k % 2 == 0) {
            D2DefLine(0);
            D2PBox(c.x[0] - line / 2, y, c.x[3] + c.width[3] + line / 2, y + h, D2Brush(StripeBand));
        }
        for (int column = 0; column < 4; ++column) {
            if (row[column].front().empty()) continue;
            const double top = y + line * RowGap / 2;
            PutTextBox(c.x[column], top, c.x[column] + c.width[column] + 2, top + double(row[column].size()) * line,
                       JoinLines(row[column]), 0, D2Brush(k == 0 ? GoldText : ParchmentText));
        }
        y += h;
    }
}

// The tabs' labels: the rules, then the controls, numbered from the second page on, then the About page.
std::vector<std::string> TabLabels(std::size_t controlPages) {
    std::vector<std::string> labels = {Tr("How to play"), Tr("Controls")};
    for (std::size_t k = 2; k <= controlPages; ++k) labels.push_back(std::string(Tr("Controls")) + " " + std::to_string(k));
    labels.push_back(Tr("About"));
    return labels;
}

// Left, Right, Tab and Shift+Tab turn the page round; a click on a tab opens its page.
int TurnedPage(int page, int pageCount) {
    for (Action action : TakeActions()) {
        if (action == Action::Left || action == Action::Right || action == Action::Next ||
            action == Action::Previous)
            page = CycleCursor(page + 1, pageCount, action == Action::Right || action == Action::Next) - 1;
    }
    if (HelpTabClicked > 0 && HelpTabClicked <= pageCount) page = HelpTabClicked - 1;
    HelpTabClicked = 0;
    return page;
}

} // namespace

// A fifteenth of the width, but never more than an eighth of the height, so that a very wide window keeps
// room for the rules.
double HelpTokenSide(double width, double height) { return std::min(width / 15, height / 8); }

std::string BuildHelpText() {
    constexpr int SmallestBlock = 3, LargestShown = 8;
    std::string text;
    for (const char* line : RuleLines) text += Tr(line) + std::string("\r\n");
    for (int n = SmallestBlock; n <= LargestShown; ++n) {
        if (n > SmallestBlock) text += n < LargestShown ? Tr(", ") : Tr(" and ");
        text += std::to_string(n) + Tr(" give ") + std::to_string(PointsTable[n]);
    }
    return text +
           Tr("...\r\nLogicaly it's not possible to reach more than 8 in a block. But may luck be with you.");
}

std::string BuildAboutText() {
    const auto shown = [](const std::string& folder, bool known) {
        if (!known) return std::string(Tr("none (no home folder)"));
        return folder.empty() ? RtCurrentFolder() : folder;
    };
    return FillIn(Tr("Glimmerflask {version}, free software under the licence GPL-3.0-or-later"), "version",
                  GLIMMER_VERSION) +
           "\r\n" +
           FillIn(Tr("Scores and statistics: {folder}"), "folder", shown(Folders.userData, Folders.userDataKnown)) +
           "\r\n" + FillIn(Tr("Settings: {folder}"), "folder", shown(Folders.userConfig, Folders.userConfigKnown));
}

void ShowHelp() {
    const int savedMode = ScreenMode;
    ScreenMode = ModeHelp;
    const D2BitmapId previous = D2SnapshotBitmap();
    D2SetRT(D2WindowTarget);
    const std::vector<std::string> paragraphs = Paragraphs(BuildHelpText());
    const std::vector<std::string> about = Paragraphs(BuildAboutText());
    HelpKey = 0;
    HelpTabClicked = 0;
    PendingActions.clear();
    int page = RulesPage;
    const double t0 = RtClock();
    while (RtWindowExists()) {
        if (HelpKey == KeyEscape || HelpKey == KeyEnter || HelpKey == KeySpace) SkipRequested = true;
        const double now = RtClock();
        const double W = RtClientWidth(), H = RtClientHeight();
        D2BeginFrame(D2WindowTarget, Black);
        // The controls' pages depend on the room the window leaves them, which the tabs' count does not change.
        const ControlPages controls = PageControls(LayOutHelp(W, H, TabLabels(1), 1));
        const std::vector<std::string> tabLabels = TabLabels(controls.pages.size());
        page = std::min(TurnedPage(page, int(tabLabels.size())), int(tabLabels.size()) - 1);
        const HelpLayout l = LayOutHelp(W, H, tabLabels, page);
        const double rim = PanelRim();
        DrawBackground({l.panelLeft + rim, l.panelTop + rim, l.panelRight - rim, l.panelBottom - rim});
        // The panel lies clear of the token row: drawn before it, it leaves the same pixels from frame to
        // frame, and the drawing layer starts the next frames from their kept pixels.
        DrawFrameOfHelp(l, W, page, tabLabels);
        const int aboutPage = int(tabLabels.size()) - 1;
        if (page == RulesPage) DrawRulesPage(l, paragraphs);
        else if (page == aboutPage) DrawRulesPage(l, about);
        else DrawControlsPage(l, controls, page - 1);
        HelpTabBoxes = l.tabs;
        HelpOkBox = l.ok;
        if (page == RulesPage) DrawTokenRow(W, H, now);
        const double fade = (now - t0) / HelpFadeSeconds;
        if (fade < 1) D2Put(0, 0, previous, W, H, 1 - fade);
        D2EndFrame();
        ShowRestoreHint();
        AnswerQuitKey();
        RtPumpEvents();
        if (CloseRequested || SkipRequested) break;
    }
    CloseRequested = false;
    SkipRequested = false;
    HelpTabBoxes.clear();
    HelpOkBox = {};
    PendingActions.clear();
    D2FreeBitmap(previous);
    ScreenMode = savedMode;
}
