// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/game_loop.h"

#include "audio/sfx.h"
#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/demo_player.h"
#include "rules/game_tally.h"
#include "rules/records.h"
#include "rules/vial.h"
#include "scores/help.h"
#include "scores/high_scores.h"
#include "scores/name_entry.h"
#include "scores/statistics.h"
#include "screen/board_cursor.h"
#include "screen/board_draw.h"
#include "screen/game_in_progress.h"
#include "screen/pause.h"
#include "screen/score_panels.h"
#include "screen/vial_draw.h"
#include "ui/assets.h"
#include "ui/audio_toggles.h"
#include "ui/background.h"
#include "ui/confirm_box.h"
#include "ui/events.h"
#include "ui/game_clock.h"
#include "ui/input.h"
#include "ui/targets.h"

#include <algorithm>
#include <cmath>

namespace {

// The board picture is a square of 374 units whose 7 x 7 cells of 40 units start 47 units from its corner.
constexpr double BoardUnits = 374;
constexpr double CellUnits = 40;
constexpr double CellsOffsetUnits = 47;
constexpr double ComingLeftUnits = 108;
constexpr double ComingTopUnits = 330;
constexpr double ComingWidthUnits = 160, ComingHeightUnits = 40; // the transparent window onto the coming row
constexpr double BoardCornerUnits = 16; // the rounded corners' radius: opaque everywhere inside this inset
constexpr double WindowMargin = 20; // around the board, in pixels
constexpr double SideGap = 10;      // between the board and the vial, and left of the drawer
constexpr double MinScale = 0.5;
constexpr double MinSideWidth = 3;            // the vial and the drawer never get narrower
// The board leaves the vial and the drawer at least this share of its own width each, so that a tall or
// square window shrinks the board rather than the gauge.
constexpr double SideShare = 0.25;
// A tall window stacks the drawer and the vial under the board when that lets the board grow by a tenth or
// more; the row under the board is then at least this share of the board's side high, and at most the next.
constexpr double StackedGain = 1.1;
constexpr double RowShare = 0.4;
constexpr double RowMostShare = 0.6;
constexpr double VialAspect = 4.0 / 3;        // the vial's height per unit of its width
constexpr double VialTokenUnits = 33.0 / 300; // a vial token's side per unit of the vial's width

constexpr double FlightsPerSecond = 0.25; // a flight to the vial lasts four seconds
constexpr double RefillSeconds = 1;
constexpr double ComingSlidesPerSecond = 4;
constexpr double Pi = 3.141592653589793;

double Now() {
    return GameClock();
}

// Step 7: with the board still and nothing waiting for a refill, every block of 3 or more goes.
void RemoveBlocks() {
    if (SlidingCount != 0 || !RemovalQueue.empty()) return;
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 7; ++column) {
            if (MeasureBlock(column, row, false) >= 3) MeasureBlock(column, row, true);
        }
    }
}

// Step 8: removed tokens fly in an arch into the vial; an arrival at a full vial breaks it.
void FlyToVial(double now, int height) {
    std::size_t k = 0;
    while (k < VialFlights.size()) {
        const VialFlight flight = VialFlights[k];
        const double f = (now - flight.start) * FlightsPerSecond;
        const double g = std::min(1.0, f);
        const double x0 = Layout.CellsLeft + (flight.column - 1) * Layout.CellSize;
        const double y0 = Layout.CellsTop + (flight.row - 1) * Layout.CellSize;
        const double x = x0 + g * (Layout.VialEntryX - x0);
        double y = y0 + g * (Layout.VialEntryY - y0) - std::sin(std::min(Pi, f * Pi)) * Layout.CellSize;
        if (ScreenMode == ModeBroken) y += std::min(1.0, now - BreakTime) * (height - y);
        const double size = Layout.CellSize + g * (Layout.VialTokenSize - Layout.CellSize);
        DrawTokenTile(flight.token, x, y, size, Bitmaps.tokens);
        if (f <= 1) {
            ++k;
            continue;
        }
        if (VialCount == VialCapacity) {
            SfxPlay(Sounds.glassBreak);
            ScreenMode = ModeBroken;
            BreakTime = now;
        } else {
            SfxPlayMulti(Sounds.clink1);
            AddVialToken(x, y, flight.token);
        }
        VialFlights[k] = VialFlights.back();
        VialFlights.pop_back();
    }
}

// Step 9: at most one refill starts per frame, from slot 1 of the coming row once its slide has ended.
void StartRefill(double now) {
    if (ScreenMode != ModeGame && ScreenMode != ModeDemo) return;
    if (RemovalQueue.empty() || ComingTokens[1].token == 0) return;
    if ((now - ComingTokens[1].time) * ComingSlidesPerSecond <= 1) return;
    const CellPos cell = RemovalQueue.back();
    RemovalQueue.pop_back();
    RefillFlight flight{};
    flight.column = cell.column;
    flight.row = cell.row;
    flight.token = ComingTokens[1].token;
    flight.startX = Layout.ComingLeft;
    flight.startY = Layout.ComingTop;
    flight.endX = Layout.CellsLeft + (cell.column - 1) * Layout.CellSize;
    flight.endY = Layout.CellsTop + (cell.row - 1) * Layout.CellSize;
    flight.start = now;
    ComingTokens[1].token = 0;
    RefillFlights.push_back(flight);
}

// Step 10: refills glide in a straight line and land in their cell after one second.
void FlyRefills(double now) {
    std::size_t k = 0;
    while (k < RefillFlights.size()) {
        const RefillFlight& flight = RefillFlights[k];
        const double f = (now - flight.start) / RefillSeconds;
        const double g = std::min(1.0, f);
        DrawTokenTile(flight.token, flight.startX + g * (flight.endX - flight.startX),
                      flight.startY + g * (flight.endY - flight.startY), Layout.CellSize, Bitmaps.tokens);
        if (f <= 1) {
            ++k;
            continue;
        }
        Board[flight.column][flight.row] = flight.token;
        RefillFlights[k] = RefillFlights.back();
        RefillFlights.pop_back();
    }
}

// Set while a game is played and until its score went into the table (or reached no place there).
bool ScorePending = false;

// After the game: a score that reaches the table is named and shown at its place.
void OfferScore() {
    const int place = HighScorePlaceFor(GameScore);
    if (place < 1) {
        ScorePending = false;
        return;
    }
    const std::string name = RunNameEntry(place);
    ScorePending = false;
    InsertHighScore(place, name, GameScore, RtNowText());
    ShowScoreTable(place);
}

// Escape, Space, the close box or Ctrl+N during play ask before the next frame, so that a request made just
// before the vial breaks is answered as a question, never taken for the key that ends the broken game. A new
// game asked for with Ctrl+N stays asked for when the answer is Yes.
bool PlayerLeaves() {
    if (ScreenMode != ModeGame || !(SkipRequested || CloseRequested || NewGameRequested)) return false;
    SkipRequested = false;
    CloseRequested = false;
    DropChosenCells();
    const bool leaves = ConfirmBox(Tr("Leave the game ?"), {Tr("Yes"), Tr("no")}) == 1;
    if (!leaves) NewGameRequested = false;
    return leaves;
}

// Time played counts frame by frame while the game is played. A longer gap than this between two frames
// is the game standing still (a question open, the machine asleep), not play.
constexpr double LongestFrameCounted = 0.25;

void CountPlayingTime(double& lastFrame) {
    const double now = Now();
    if (ScreenMode == ModeGame) GameTally.seconds += std::clamp(now - lastFrame, 0.0, LongestFrameCounted);
    lastFrame = now;
}

// A game ends when the vial broke or the player left it; one the program's end interrupts is not over.
void CountTheGameIfItEnded() {
    if (ScreenMode != ModeBroken && !RtWindowExists()) return;
    CountFinishedGame(
        {GameScore, GameTally.blocks, GameTally.largestBlock, GameTally.merges, GameTally.seconds});
}

// F1 during play: the help opens over the game, whose clock stands still as in a pause until it closes.
void ShowHelpIfAsked() {
    if (!HelpRequested) return;
    HelpRequested = false;
    DropChosenCells();
    const bool paused = GamePaused();
    StopGameClock();
    ShowHelp();
    if (!paused) StartGameClock();
}

// The board's side (never below the smallest scale) and the fields derived from it.
void SizeBoard(GameLayout& l, double side) {
    l.Scale = std::max(MinScale, side / BoardUnits);
    l.CellSize = CellUnits * l.Scale;
    l.BoardSize = BoardUnits * l.Scale;
}

// The board's top-left corner and the places derived from it.
void PlaceBoard(GameLayout& l, double left, double top) {
    l.BoardLeft = left;
    l.BoardTop = top;
    l.CellsLeft = l.BoardLeft + CellsOffsetUnits * l.Scale;
    l.CellsTop = l.BoardTop + CellsOffsetUnits * l.Scale;
    l.ComingLeft = l.BoardLeft + ComingLeftUnits * l.Scale;
    l.ComingTop = l.BoardTop + ComingTopUnits * l.Scale;
}

// The vial of this width, its left edge and its bottom; tokens enter a cell above its top.
void PlaceVial(GameLayout& l, double left, double bottom, double width) {
    l.VialWidth = width;
    l.VialLeft = left;
    l.VialHeight = l.VialWidth * VialAspect;
    l.VialTop = bottom - l.VialHeight;
    l.VialTokenSize = l.VialWidth * VialTokenUnits;
    l.VialEntryX = l.VialLeft + l.VialWidth / 2 - l.CellSize / 2;
    l.VialEntryY = l.VialTop - l.CellSize;
}

// The drawer as wide as it may be, but never taller than tallest, centred on (centreX, centreY). A drawer
// picture that failed to load has no size: it then gets no height rather than a division by 0.
void PlaceDrawer(GameLayout& l, double widest, double tallest, double centreX, double centreY,
                 double parchmentWidth, double parchmentHeight) {
    l.DrawerWidth = std::max(MinSideWidth, widest);
    if (parchmentHeight > 0)
        l.DrawerWidth = std::max(MinSideWidth, std::min(l.DrawerWidth, tallest * parchmentWidth / parchmentHeight));
    l.DrawerHeight = (parchmentWidth > 0) ? parchmentHeight * l.DrawerWidth / parchmentWidth : 0;
    l.DrawerLeft = centreX - l.DrawerWidth / 2;
    l.DrawerTop = centreY - l.DrawerHeight / 2;
}

// The vial's width right of the board, its bottom at vialBottom. In a wide window the vial stops growing where
// its mouth, a cell above it, would rise over the board.
double VialWidthFor(const GameLayout& l, double vialBottom, double w) {
    const double tallestVial = vialBottom - l.BoardTop - l.CellSize;
    return std::max(MinSideWidth,
                    std::min(w - (l.BoardLeft + l.BoardSize) - WindowMargin, tallestVial / VialAspect));
}

// Landscape: the drawer left of the board, the vial right of it. The board stands in the window's middle,
// lifted (or shrunk) where it would reach into the icons' row; the vial's bottom is level with the board's,
// unless the icons would then lie over it: the vial then stands above them.
GameLayout SideBySide(double w, double h, double side, double parchmentWidth, double parchmentHeight) {
    GameLayout l{};
    const TargetBox icons = AudioIconsArea(w, h);
    const double iconsTop = icons.top - SideGap / 2;
    SizeBoard(l, side);
    double top = h / 2 - l.BoardSize / 2;
    if (w / 2 + l.BoardSize / 2 > icons.left - SideGap / 2 && top + l.BoardSize > iconsTop) {
        SizeBoard(l, std::min(side, iconsTop - WindowMargin / 2));
        top = std::min(h / 2 - l.BoardSize / 2, std::max(WindowMargin / 2, iconsTop - l.BoardSize));
    }
    PlaceBoard(l, w / 2 - l.BoardSize / 2, top);
    const double boardRight = l.BoardLeft + l.BoardSize;
    double vialBottom = l.BoardTop + l.BoardSize;
    const double vialRight = boardRight + SideGap + VialWidthFor(l, vialBottom, w);
    if (vialRight > icons.left - SideGap / 2 && vialBottom > iconsTop) vialBottom = iconsTop;
    PlaceVial(l, boardRight + SideGap, vialBottom, VialWidthFor(l, vialBottom, w));
    // The drawer stops growing where it would grow taller than the window's height less the margin.
    PlaceDrawer(l, l.BoardLeft - SideGap, h - WindowMargin, l.BoardLeft / 2, h / 2, parchmentWidth,
                parchmentHeight);
    return l;
}

// Portrait: the board across the window's width, the drawer and the vial side by side below it, the whole
// in the window's middle. The vial grows to the row's height, its mouth included; it stands in the window's
// middle, or left of the icons where it would reach over them, and the drawer takes the room left of it.
GameLayout Stacked(double w, double h, double side, double parchmentWidth, double parchmentHeight) {
    GameLayout l{};
    SizeBoard(l, side);
    const double rowHeight = std::min(h - WindowMargin - l.BoardSize - SideGap, RowMostShare * l.BoardSize);
    PlaceBoard(l, w / 2 - l.BoardSize / 2, (h - (l.BoardSize + SideGap + rowHeight)) / 2);
    const double rowTop = l.BoardTop + l.BoardSize + SideGap, rowBottom = rowTop + rowHeight;
    const double vialWidth =
        std::max(MinSideWidth, std::min((rowHeight - l.CellSize) / VialAspect, (w - WindowMargin) / 2 - SideGap));
    const TargetBox icons = AudioIconsArea(w, h);
    double vialLeft = w / 2 + SideGap / 2;
    if (rowBottom > icons.top - SideGap / 2)
        vialLeft = std::min(vialLeft, icons.left - SideGap / 2 - vialWidth);
    PlaceVial(l, vialLeft, rowBottom, vialWidth);
    const double drawerRight = vialLeft - SideGap;
    PlaceDrawer(l, drawerRight - WindowMargin / 2, rowHeight, (WindowMargin / 2 + drawerRight) / 2,
                (rowTop + rowBottom) / 2, parchmentWidth, parchmentHeight);
    return l;
}

} // namespace

GameLayout LayoutFor(int width, int height, double parchmentWidth, double parchmentHeight) {
    const double w = width, h = height;
    const double besideSide = std::min(h - WindowMargin, (w - 2 * WindowMargin) / (1 + 2 * SideShare));
    const double stackedSide = std::min(w - 2 * WindowMargin, (h - WindowMargin - SideGap) / (1 + RowShare));
    if (stackedSide > besideSide * StackedGain) return Stacked(w, h, stackedSide, parchmentWidth, parchmentHeight);
    return SideBySide(w, h, besideSide, parchmentWidth, parchmentHeight);
}

BackdropCover BoardCover(const GameLayout& layout) {
    if (!Bitmaps.board) return {}; // a missing board picture hides nothing
    const double inset = BoardCornerUnits * layout.Scale;
    BackdropCover cover;
    cover.left = layout.BoardLeft + inset;
    cover.top = layout.BoardTop + inset;
    cover.right = layout.BoardLeft + layout.BoardSize - inset;
    cover.bottom = layout.BoardTop + layout.BoardSize - inset;
    // The window's edge, blown up or shrunk with filtering, is partly transparent for a unit around it.
    const double unit = layout.Scale;
    cover.openingLeft = layout.ComingLeft - unit;
    cover.openingTop = layout.ComingTop - unit;
    cover.openingRight = layout.ComingLeft + (ComingWidthUnits + 1) * unit;
    cover.openingBottom = layout.ComingTop + (ComingHeightUnits + 1) * unit;
    return cover;
}

void ComputeLayout() {
    Layout = LayoutFor(RtClientWidth(), RtClientHeight(), ParchmentWidth, ParchmentHeight);
    const CellPos pointerCell = CellAt(Layout, RtMouseX(), RtMouseY());
    // The keyboard cursor and the hint exist only in a game played; elsewhere the highlight follows the mouse.
    HoverCell = (ScreenMode == ModeGame) ? HighlightedCell(pointerCell, GameClock()) : pointerCell;
}

void GameFrame() {
    const double now = Now();
    const int height = RtClientHeight();
    D2BeginFrame(D2WindowTarget, 0);
    DrawBackground(BoardCover(Layout));
    DrawParchmentDrawer();
    DrawComingTokens();
    DrawBoardPicture();
    // The sky and the board are half of the frame's pixels: they are rasterised while the rest is set up.
    D2Flush();
    DrawBoardTokens();
    RemoveBlocks();
    FlyToVial(now, height);
    StartRefill(now);
    FlyRefills(now);
    DrawHoverHighlight();
    VialStep();
    if (ScreenMode == ModeBroken) DrawGameOverPicture();
    if (ScreenMode == ModeDemo) DrawDemoBanner();
    DrawScorePanel();
    DrawScorePopups();
    DrawHintNotice();
    DrawAudioToggles();
    if (ScreenMode == ModeGame) DrawHintButton();
    D2EndFrame();
}

void KeepGameAtExit() {
    if (!ScorePending) return;
    // A game kept is not scored: the run that goes on with it scores it once it ends.
    if (KeepGameInProgressAtExit()) {
        ScorePending = false;
        return;
    }
    ScorePending = false;
    const int place = HighScorePlaceFor(GameScore);
    if (place >= 1) InsertHighScore(place, PlayerName, GameScore, RtNowText());
}

void PlayGame() {
    const int savedMode = ScreenMode;
    ScreenMode = ModeGame;
    StartGameInProgress();
    DropChosenCells();
    ScorePending = true;
    NewGameRequested = false;
    HelpRequested = false;
    ResetBoardCursor();
    PendingActions.clear();
    RtHoldOffScreenSaver(true);
    PauseKeyPressed = FocusLeft = false;
    double lastFrame = Now();
    bool playerEnded = false;
    while (!(playerEnded = PlayerLeaves())) {
        if (PauseKeyPressed || FocusLeft) PauseGame();
        ShowHelpIfAsked();
        CountPlayingTime(lastFrame);
        TakeBoardKeys();
        ComputeLayout();
        GameFrame();
        if (ScreenMode == ModeBroken) {
            // The break ends the game: nothing of it is kept from here on.
            EndGameInProgress();
            DropChosenCells();
            // The close box alone does not end a broken game: a key or the wait does.
            if (SkipRequested || Now() - BreakTime > GameOverWaitSeconds) break;
        }
        // Cells chosen while tokens slid move once this frame has ended the slides and removed the blocks.
        TakeChosenCells();
        AnswerHint(Now());
        SaveGameInProgressNowAndThen();
        ShowRestoreHint();
        AnswerQuitKey();
        RtPumpEvents();
        if (!RtWindowExists()) break;
    }
    RtHoldOffScreenSaver(false);
    DropChosenCells();
    PendingActions.clear();
    HelpRequested = false;
    if (playerEnded) EndGameInProgress();
    CountTheGameIfItEnded();
    // The program ends with the game in play (a signal, a lost display): it is kept for the next run.
    if (Keeping.keeping) KeepGameAtExit();
    else OfferScore();
    ScreenMode = savedMode;
}

void RunDemonstration() {
    const int savedMode = ScreenMode;
    ScreenMode = ModeDemo;
    NewBoard();
    RtHoldOffScreenSaver(true);
    PauseKeyPressed = false;
    while (true) {
        // The demonstration pauses for its key only: people watch it beside other work.
        FocusLeft = false;
        if (PauseKeyPressed) PauseGame();
        ComputeLayout();
        GameFrame();
        if (ScreenMode == ModeDemo) DemoStep();
        if (ScreenMode == ModeBroken) {
            if (SkipRequested || CloseRequested || Now() - BreakTime > DemoOverWaitSeconds) break;
        } else if (ScreenMode == ModeDemo && (SkipRequested || CloseRequested)) {
            SkipRequested = false;
            CloseRequested = false;
            break;
        }
        ShowRestoreHint();
        AnswerQuitKey();
        RtPumpEvents();
        if (!RtWindowExists()) break;
    }
    RtHoldOffScreenSaver(false);
    ScreenMode = savedMode;
}
