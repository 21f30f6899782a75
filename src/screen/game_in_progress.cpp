// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/game_in_progress.h"

#include "platform/paths.h"
#include "platform/runtime.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/game_tally.h"
#include "rules/vial.h"
#include "screen/layout.h"
#include "ui/assets.h"
#include "ui/game_clock.h"

namespace {

// Carries a game between the rules' globals and a file on disk, and guards that file with a lock.
// StartGameInProgress must run first: it takes the lock, which decides Keeping.keeping, and then
// loads the file or deals a new board. Saving runs TakeGameInProgress and the encoder; loading
// runs the decoder and PutGameInProgress, which moves the kept times onto this run's clock. While
// keeping is false, saving and removing do nothing.
const char* const DialogTitle = TrMark("Game in progress");

// Kept for the whole run: a save that fails is said once.
bool SaveFailureSaid = false;

// The vial's tokens move with the vial when it stands elsewhere than it stood at the save (another window
// size): same place within the glass, speeds in proportion.
struct VialMove {
    double fromLeft = 0, fromTop = 0, toLeft = 0, toTop = 0, scale = 1;
    bool Moves() const { return fromLeft != toLeft || fromTop != toTop || scale != 1; }
};

// Example: x 130 in a vial whose left edge was at 100 lands, with the edge now at 200 and a scale
// of 1.5, at 200 + 30 * 1.5 = 245, and vx 10 becomes 15.
VialToken PutVialToken(const KeptVialToken& kept, const VialMove& move, double shift) {
    VialToken token{kept.x, kept.y, kept.vx, kept.vy, kept.type, kept.merging, kept.time + shift, kept.partner};
    // Skipping the arithmetic for a vial that has not moved brings the positions back bit for bit;
    // subtracting and adding the edge could round them.
    if (move.Moves()) {
        token.x = move.toLeft + (kept.x - move.fromLeft) * move.scale;
        token.y = move.toTop + (kept.y - move.fromTop) * move.scale;
        token.vx = kept.vx * move.scale;
        token.vy = kept.vy * move.scale;
    }
    return token;
}

std::string ReasonFor(GameSaveRead read, const std::string& file) {
    switch (read) {
    case GameSaveRead::Foreign: return TrFile("\"{file}\" is not a game kept by Glimmerflask.", file);
    case GameSaveRead::FutureVersion:
        return TrFile("\"{file}\" was kept by a later version of Glimmerflask, which this one cannot read.", file);
    case GameSaveRead::Truncated: return TrFile("\"{file}\" is cut short.", file);
    case GameSaveRead::Damaged:
    case GameSaveRead::Read: break;
    }
    return TrFile("\"{file}\" is damaged.", file);
}

// Said once: the file is put aside under its ".bad" name, so the next "Play" does not meet it again.
void PutAsideUnreadable(const std::string& reason) {
    const bool aside = !GameInProgressDamagedCopy.empty() &&
                       RtMoveFile(GameInProgressFile, GameInProgressDamagedCopy);
    const std::string where = aside ? TrFile("It was put aside as \"{file}\".", GameInProgressDamagedCopy)
                                    : Tr("It could not be put aside.");
    RtMessageBox(BoxExclamation, Tr(DialogTitle),
                 reason + "\n" + Tr("The game it held cannot go on: a new game begins.") + "\n" + where);
}

// Also runs when no lock is held, so RtUnlock can be given -1.
void GiveUpTheLock() {
    RtUnlock(Keeping.lock);
    Keeping.lock = -1;
    Keeping.keeping = false;
}

} // namespace

GameInProgress TakeGameInProgress(const GameLayout& layout, double now) {
    GameInProgress game;
    game.clock = now;
    game.gameStart = GameStartTime;
    game.score = GameScore;
    game.board = Board;
    game.emptyCell = EmptyCell;
    for (int column = 1; column <= BoardCells; ++column) {
        for (int row = 1; row <= BoardCells; ++row) {
            const int direction = SlideDirection[column][row];
            // A still cell's start time means nothing, so now is kept instead of whatever the
            // global holds; it lies within the times the decoder accepts.
            game.slides[column][row] = {direction, direction > 0 ? SlideStart[column][row] : now};
        }
    }
    for (int slot = 1; slot <= 4; ++slot) game.coming[slot] = {ComingTokens[slot].token, ComingTokens[slot].time};
    game.removalQueue = RemovalQueue;
    for (const VialFlight& flight : VialFlights)
        game.vialFlights.push_back({flight.column, flight.row, flight.token, flight.start});
    for (const RefillFlight& flight : RefillFlights)
        game.refills.push_back({flight.column, flight.row, flight.token, flight.start});
    game.vialLeft = layout.VialLeft;
    game.vialTop = layout.VialTop;
    game.vialWidth = layout.VialWidth;
    // Vial counts from 1 and the kept list from 0; partner goes over unchanged and still counts
    // from 1.
    for (int i = 1; i <= VialCount; ++i) {
        const VialToken& t = Vial[i];
        game.vial.push_back({t.x, t.y, t.vx, t.vy, t.type, t.merging, t.partner, t.time});
    }
    game.pairScan = PairScan;
    game.random = RandomSourceNow();
    game.tally = GameTally;
    return game;
}

void PutGameInProgress(const GameInProgress& game, const GameLayout& layout, double now) {
    // Saved at clock 500 with a start of 200 and resumed at clock 10, shift is -490 and the start
    // becomes -290, so 300 seconds have still been played.
    const double shift = now - game.clock;
    GameStartTime = game.gameStart + shift;
    GameScore = game.score;
    Board = game.board;
    EmptyCell = game.emptyCell;
    // SlidingCount is not in the file and is counted again from the directions. RemoveBlocks waits
    // until it is 0, so a wrong count would hold blocks back or remove them in mid-slide.
    SlidingCount = 0;
    for (int column = 1; column <= BoardCells; ++column) {
        for (int row = 1; row <= BoardCells; ++row) {
            const KeptSlide& slide = game.slides[column][row];
            SlideDirection[column][row] = slide.direction;
            SlideStart[column][row] = slide.start + shift;
            if (slide.direction > 0) ++SlidingCount;
        }
    }
    for (int slot = 1; slot <= 4; ++slot) ComingTokens[slot] = {game.coming[slot].token, game.coming[slot].time + shift};
    RemovalQueue = game.removalQueue;
    VialFlights.clear();
    for (const KeptFlight& flight : game.vialFlights)
        VialFlights.push_back({flight.column, flight.row, flight.token, flight.start + shift});
    // A refill flies from the coming row to its cell, wherever the window now puts them.
    RefillFlights.clear();
    for (const KeptFlight& flight : game.refills) {
        RefillFlights.push_back({flight.column, flight.row, flight.token, layout.ComingLeft, layout.ComingTop,
                                 layout.CellsLeft + (flight.column - 1) * layout.CellSize,
                                 layout.CellsTop + (flight.row - 1) * layout.CellSize, flight.start + shift});
    }
    // One scale, taken from the widths, serves both axes. The division relies on the decoder
    // refusing a width of 0 or less.
    const VialMove move{game.vialLeft, game.vialTop, layout.VialLeft, layout.VialTop,
                        layout.VialWidth / game.vialWidth};
    // Emptied first so that no token of an earlier game stays in the slots above VialCount.
    Vial = {};
    VialCount = int(game.vial.size());
    for (int i = 1; i <= VialCount; ++i) Vial[i] = PutVialToken(game.vial[std::size_t(i - 1)], move, shift);
    PairScan = game.pairScan;
    RestoreRandomSource(game.random);
    GameTally = game.tally;
    ScorePopupList.clear();
}

bool StartGameInProgress() {
    GiveUpTheLock();
    const double now = GameClock();
    GameStartTime = now;
    Keeping.lastSave = now;
    if (!GameInProgressFile.empty() && RtMakeFolderFor(GameInProgressFile))
        Keeping.lock = RtLockBeside(GameInProgressFile, 0); // another copy's game is left to it at once
    Keeping.keeping = Keeping.lock >= 0;
    // keeping stays true when nothing could be loaded, so the new board is saved in its turn.
    if (Keeping.keeping && LoadGameInProgress()) return true;
    NewBoard();
    return false;
}

bool LoadGameInProgress() {
    std::vector<std::uint8_t> bytes;
    std::string why;
    // Far more than the game ever writes, so a longer file reads as damaged without being read whole.
    constexpr std::size_t ReadLimit = 128 * 1024;
    const RtFileRead read = RtReadFile(GameInProgressFile, ReadLimit, bytes, &why);
    if (read == RtFileRead::Missing) return false;
    if (read == RtFileRead::Unreadable) {
        PutAsideUnreadable(FillIn(TrFile("\"{file}\" could not be read ({why}).", GameInProgressFile), "why", why));
        return false;
    }
    GameInProgress game;
    const GameSaveRead decoded = DecodeGameInProgress(bytes, game);
    if (decoded != GameSaveRead::Read) {
        PutAsideUnreadable(ReasonFor(decoded, GameInProgressFile));
        return false;
    }
    // Worked out here because PlayGame starts the game before its loop first calls ComputeLayout,
    // so the Layout global may not fit the window yet.
    const GameLayout layout = LayoutFor(RtClientWidth(), RtClientHeight(), ParchmentWidth, ParchmentHeight);
    PutGameInProgress(game, layout, GameClock());
    return true;
}

bool SaveGameInProgress() {
    if (!Keeping.keeping) return false;
    const double now = GameClock();
    // Noted before the write, so a failing save is tried again after a whole interval and not on
    // the next frame.
    Keeping.lastSave = now;
    const std::vector<std::uint8_t> bytes = EncodeGameInProgress(TakeGameInProgress(Layout, now));
    if (RtMakeFolderFor(GameInProgressFile) && RtWriteFileAtomic(GameInProgressFile, bytes)) return true;
    if (!SaveFailureSaid) {
        SaveFailureSaid = true;
        RtMessageBox(BoxExclamation, Tr(DialogTitle),
                     TrFile("The game in progress could not be kept in \"{file}\": if the program ends before the "
                            "game does, the game is lost.",
                            GameInProgressFile));
    }
    return false;
}

void SaveGameInProgressNowAndThen() {
    if (Keeping.keeping && GameClock() - Keeping.lastSave >= GameSaveIntervalSeconds) SaveGameInProgress();
}

// The file goes before the lock does, so no other copy can take the lock and load the ended game.
// PlayGame calls this on each frame of a broken vial; after the first call keeping is false, and a
// file another copy has made since is left alone.
void EndGameInProgress() {
    if (Keeping.keeping) RtRemoveFile(GameInProgressFile);
    GiveUpTheLock();
}

bool KeepGameInProgressAtExit() {
    // Saving comes first because GiveUpTheLock clears keeping, and SaveGameInProgress returns
    // false without it.
    const bool kept = SaveGameInProgress();
    GiveUpTheLock();
    return kept;
}
