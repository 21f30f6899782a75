// Event handlers: each looks at ScreenMode and sets the flag that the running screen reads on its next pass.
// The move on the board, the resize of the drawing target and the full-screen switch act at once.
#include "ui/events.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/records.h"
#include "ui/confirm_box.h"

#include <algorithm>

namespace {
// Full-screen switch state, kept for the whole run.
bool SwitchBusy = false;     // the placement below sends size messages of its own
bool RestoreHintShown = false;

bool OneOf(int key, std::initializer_list<int> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool OnBoard(const CellPos& cell) {
    return cell.column >= 1 && cell.column <= 7 && cell.row >= 1 && cell.row <= 7;
}

// Shift+Enter: a framed window goes full screen through the maximised message; full screen gets its frame back.
void SwitchFullScreen() {
    if (RtIsFramed()) {
        RtMaximise();
    } else {
        RtRestore();
        RtSetFramed(true);
    }
}

void TryPlayerMove() {
    if (!RemovalQueue.empty() || !RefillFlights.empty() || !OnBoard(HoverCell)) return;
    if (MoveDirection(HoverCell.column, HoverCell.row) > 0) ApplyMove(HoverCell.column, HoverCell.row);
}
} // namespace

void Win_1_Close(bool& cancel) {
    CloseRequested = true;
    cancel = true;  // the screens decide what closing means
}

void Win_1_KeyDown(int keyCode, int shift) {
    if (keyCode == KeyEnter && (shift & ShiftBit)) SwitchFullScreen();
    switch (ScreenMode) {
    case ModeGame:
    case ModeDemo:
        if (keyCode == KeyEscape || keyCode == KeySpace) SkipRequested = true;
        break;
    case ModeMenu:
        if (keyCode == KeyEscape) SkipRequested = true;
        break;
    case ModeBroken:
    case ModeTitle: SkipRequested = true; break;
    case ModeNameEntry:
        if (OneOf(keyCode, {KeyBackspace, KeyEnter, KeyLeft, KeyRight, KeyDelete})) NameKey = keyCode;
        break;
    case ModeScoreTable:
        if (OneOf(keyCode, {KeyEnter, KeyEscape, KeySpace})) ScoreKey = keyCode;
        break;
    case ModeConfirm: ConfirmKeyPressed = true; break;
    case ModeHelp:
        if (OneOf(keyCode, {KeyEnter, KeyEscape, KeySpace})) HelpKey = keyCode;
        break;
    default: break;
    }
}

// Typed characters have a flag of their own, so "%", "'" and "." never read as Left, Right and Delete.
void Win_1_KeyPress(int keyAscii) {
    if (ScreenMode == ModeNameEntry && keyAscii >= KeySpace) NameChar = keyAscii;
}

void Win_1_MouseDown(int, int, double, double) {
    MouseWentDown = true;
    switch (ScreenMode) {
    case ModeGame: TryPlayerMove(); break;
    case ModeMenu:
        if (MenuHover > 0) MenuChoice = MenuHover;
        break;
    case ModeNameEntry:
        if (NameOkHover) NameOkClicked = true;
        break;
    case ModeScoreTable:
        if (ScoreOkHover) ScoreOkClicked = true;
        break;
    case ModeConfirm: ConfirmClicked = true; break;
    case ModeHelp:
    case ModeTitle: SkipRequested = true; break;
    default: break;
    }
}

void Win_1_ReSize() {
    D2ResizeRT(D2WindowTarget, std::max(1, RtClientWidth()), std::max(1, RtClientHeight()));
}

void Win_1_Message(int message, int wParam, int) {
    if (message != MessageSize || wParam != SizeMaximized || SwitchBusy) return;
    SwitchBusy = true;
    RtSetFramed(false);
    RtEnterFullScreen();
    SwitchBusy = false;
    RestoreHintRequested = true;
}

void InstallEventHandlers() {
    RtHandlers handlers;
    handlers.close = Win_1_Close;
    handlers.keyDown = Win_1_KeyDown;
    handlers.keyPress = Win_1_KeyPress;
    handlers.mouseDown = Win_1_MouseDown;
    handlers.reSize = Win_1_ReSize;
    handlers.message = Win_1_Message;
    RtSetHandlers(handlers);
}

void ShowRestoreHint() {
    if (!RestoreHintRequested || RestoreHintShown) return;
    ConfirmBox(" Press SHIFT + ENTER to restore window ", {"Ok"});
    RestoreHintRequested = false;
    RestoreHintShown = true;
}
