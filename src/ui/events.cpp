// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Event handlers: each looks at ScreenMode and sets the flag that the running screen reads on its next pass.
// The move on the board, the resize of the drawing target and the full-screen switch act at once; the switch
// is kept in the player's settings.
#include "ui/events.h"

#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/records.h"
#include "ui/audio_toggles.h"
#include "ui/confirm_box.h"
#include "ui/input.h"
#include "ui/settings.h"
#include "ui/targets.h"

#include <algorithm>

namespace {
// Full-screen switch state, kept for the whole run.
bool SwitchBusy = false;     // the placement below sends size messages of its own
// The window's size when the screens last called ShowRestoreHint, and since when it has stayed so.
int HintWidth = 0, HintHeight = 0;
double HintSizeSince = 0;
// The hint waits for the window to keep its full-screen size this long, so that the picture behind it is
// the screen drawn at that size: a window manager may hand the new size over a few frames late, and in steps.
constexpr double HintSettleSeconds = 0.25;

bool OneOf(int key, std::initializer_list<int> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Shift+Enter: a framed window goes full screen through the maximised message; full screen gets its frame back.
void SwitchFullScreen() {
    if (RtIsFramed()) {
        RtMaximise();
    } else {
        RtRestore();
        RtSetFramed(true);
        KeepSettings();
    }
}

bool IsPauseKey(int keyCode) {
    return keyCode == KeyP || keyCode == KeyPause;
}

bool OnGameScreen() {
    return ScreenMode == ModeGame || ScreenMode == ModeBroken || ScreenMode == ModeDemo;
}

// Shift+Enter, and F11 as in most programs.
bool IsFullScreenKey(int keyCode, int shift) {
    return (keyCode == KeyEnter && (shift & ShiftBit)) || keyCode == KeyF11;
}

// Ctrl+N: the screens that can make way for a new game end as they do for Escape; a game asks first.
void RequestNewGame() {
    switch (ScreenMode) {
    case ModeMenu:
    case ModeGame:
    case ModeBroken:
    case ModeTitle: break;
    case ModeDemo:
    case ModeHelp: SkipRequested = true; break;
    case ModeScoreTable: ScoreOkClicked = true; break;
    default: return; // a question or the name entry is answered first
    }
    NewGameRequested = true;
}

// Ctrl+N, Ctrl+Q and F1; true when the key was one of them.
bool TakeShortcut(int keyCode, int shift) {
    const bool control = (shift & ControlBit) != 0;
    if (control && keyCode == KeyN) {
        RequestNewGame();
    } else if (control && keyCode == KeyQ) {
        if (ScreenMode != ModeConfirm) QuitRequested = true;
    } else if (keyCode == KeyF1 && !control) {
        if (ScreenMode == ModeMenu || ScreenMode == ModeGame) HelpRequested = true;
    } else {
        return false;
    }
    return true;
}

// The screens with a cursor take the actions of the keys; a key with a use for the cursor hands it the
// highlight.
void PressAction(Action action, bool repeat) {
    if (action == Action::None) return;
    if (ScreenMode != ModeGame && ScreenMode != ModeMenu && ScreenMode != ModeConfirm && ScreenMode != ModeHelp)
        return;
    if (action != Action::Back) KeysHaveHighlight = true;
    PendingActions.push_back({action, repeat});
}

// The music and sound icons take a click where they are drawn: on the menu and on every game frame.
bool AudioIconsShown() {
    switch (ScreenMode) {
    case ModeMenu:
    case ModeGame:
    case ModeBroken:
    case ModeDemo:
        return true;
    default:
        return false;
    }
}
} // namespace

void Win_1_Close(bool& cancel) {
    CloseRequested = true;
    cancel = true;  // the screens decide what closing means
}

// The auto-repeat of a key held down never switches full screen, answers a box or ends the game-over picture:
// only a fresh press does.
void Win_1_KeyDown(int keyCode, int shift, bool repeat) {
    LastPressWasKey = true;
    if (!repeat && IsFullScreenKey(keyCode, shift)) SwitchFullScreen();
    // Any key ends a pause; a shortcut then does its part as well.
    if (ScreenMode == ModePaused && !repeat) GoOnRequested = true;
    if (!repeat && TakeShortcut(keyCode, shift) && ScreenMode != ModeBroken && ScreenMode != ModeTitle) return;
    // The pause key pauses, and after the break it is not the key that ends the game.
    if (OnGameScreen() && IsPauseKey(keyCode)) {
        if (!repeat) PauseKeyPressed = true;
        return;
    }
    switch (ScreenMode) {
    case ModeGame:
    case ModeDemo:
        if (keyCode == KeyEscape || keyCode == KeySpace) SkipRequested = true;
        break;
    case ModeMenu:
        if (keyCode == KeyEscape) SkipRequested = true;
        break;
    case ModeBroken:
        if (!repeat) SkipRequested = true;
        break;
    case ModeTitle: SkipRequested = true; break;
    case ModeNameEntry:
        if (OneOf(keyCode, {KeyBackspace, KeyEnter, KeyLeft, KeyRight, KeyDelete}))
            NameEdits.push_back({keyCode, 0});
        break;
    case ModeScoreTable:
        if (OneOf(keyCode, {KeyEnter, KeyEscape, KeySpace, KeyTab, KeyLeft, KeyRight})) ScoreKey = keyCode;
        break;
    case ModeConfirm:
        if (!repeat) ConfirmKeyPressed = true;
        break;
    case ModeHelp:
        if (OneOf(keyCode, {KeyEnter, KeyEscape, KeySpace})) HelpKey = keyCode;
        break;
    default: break;
    }
    PressAction(KeyAction(keyCode, shift), repeat);
}

void Win_1_PadButton(int button, bool repeat) {
    Win_1_KeyDown(PadButtonKey(button), 0, repeat);
}

void Win_1_KeyPress(int keyAscii) {
    if (ScreenMode == ModeNameEntry && keyAscii >= KeySpace) NameEdits.push_back({0, keyAscii});
}

// Any button counts. Each click acts on what lies under its own position, as the last frame drew it, so that
// several clicks delivered in one pump step each act where they landed.
void Win_1_MouseDown(int, int, double x, double y) {
    KeysHaveHighlight = false;
    LastPressWasKey = false;
    if (AudioIconsShown()) ToggleAudioIcon(AudioIconAt(x, y));
    switch (ScreenMode) {
    case ModeGame:
        // The hint button asks as the H key does.
        if (HintButtonAt(x, y)) PendingActions.push_back({Action::Hint, false});
        ChooseCell(CellAt(Layout, x, y));
        break;
    case ModeMenu:
        ChooseMenuItem(MenuItemAt(x, y));
        break;
    case ModeNameEntry:
        if (StrictlyInside(NameOkBox, x, y)) NameOkClicked = true;
        break;
    case ModeScoreTable:
        if (StrictlyInside(ScoreOkBox, x, y)) ScoreOkClicked = true;
        else if (const int tab = BoxAt(ScorePageTabBoxes, x, y); tab > 0) ScorePageClicked = tab;
        break;
    case ModeConfirm:
        ChooseConfirmButton(ConfirmButtonAt(x, y));
        break;
    case ModeBroken:
        // Any click beside the audio icons goes on from the game-over picture, as any key does.
        if (!AudioIconsShown() || AudioIconAt(x, y) == 0) SkipRequested = true;
        break;
    case ModeHelp:
        // A click on a page's tab opens it; any other click ends the help.
        if (int tab = BoxAt(HelpTabBoxes, x, y); tab > 0) HelpTabClicked = tab;
        else SkipRequested = true;
        break;
    case ModeTitle: SkipRequested = true; break;
    case ModePaused: GoOnRequested = true; break;
    default: break;
    }
}

void Win_1_MouseMove(double, double) {
    KeysHaveHighlight = false;
    LastPressWasKey = false;
}

void Win_1_ReSize() {
    D2ResizeRT(D2WindowTarget, std::max(1, RtClientWidth()), std::max(1, RtClientHeight()));
}

void Win_1_Message(int message, int wParam, int) {
    if (message != MessageSize || wParam != SizeMaximized || SwitchBusy) return;
    SwitchBusy = true;
    RtSetFramed(false);
    RtEnterFullScreen();
    KeepSettings();
    SwitchBusy = false;
    RestoreHintRequested = true;
}

void Win_1_LostFocus() {
    if (OnGameScreen()) FocusLeft = true;
}

void InstallEventHandlers() {
    RtHandlers handlers;
    handlers.close = Win_1_Close;
    handlers.keyDown = Win_1_KeyDown;
    handlers.keyPress = Win_1_KeyPress;
    handlers.mouseDown = Win_1_MouseDown;
    handlers.mouseMove = Win_1_MouseMove;
    handlers.padButton = Win_1_PadButton;
    handlers.reSize = Win_1_ReSize;
    handlers.message = Win_1_Message;
    handlers.lostFocus = Win_1_LostFocus;
    RtSetHandlers(handlers);
}

void AnswerQuitKey() {
    if (!QuitRequested) return;
    QuitRequested = false;
    if (ConfirmBox(Tr("Quit ?"), {Tr("Yes"), Tr("No")}) == 1) RtRequestQuit();
}

void ShowRestoreHint() {
    if (!RestoreHintRequested || RestoreHintShown) return;
    const double now = RtClock();
    if (RtClientWidth() != HintWidth || RtClientHeight() != HintHeight) {
        HintWidth = RtClientWidth();
        HintHeight = RtClientHeight();
        HintSizeSince = now;
    }
    if (now - HintSizeSince < HintSettleSeconds) return;
    ConfirmBox(Tr(" Press SHIFT + ENTER to restore window "), {Tr("Ok")});
    RestoreHintRequested = false;
    RestoreHintShown = true;
}
