// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's event handlers and the flags through which they reach the running screen. The handlers do
// almost nothing themselves: they look at ScreenMode and set a flag or a value that the screen's loop reads
// on its next pass. A click chooses the target under the point where the button went down (ui/targets.h).
#pragma once

#include <vector>

// ScreenMode: which screen runs. Each screen saves the value it finds, sets its own and puts the saved one
// back, so the values nest like a stack.
constexpr int ModeGame = 0;  // also start-up and the main loop between screens
constexpr int ModeMenu = 5;
constexpr int ModeBroken = 6;  // the vial has broken: game over
constexpr int ModeNameEntry = 7;
constexpr int ModeScoreTable = 8;
constexpr int ModeConfirm = 9;
constexpr int ModeHelp = 10;
constexpr int ModeTitle = 11;
constexpr int ModeDemo = 12;
constexpr int ModePaused = 13; // a game or the demonstration paused: the game clock stands still

inline int ScreenMode = ModeGame;

// One input of the name entry, in the order typed: an editing key (Backspace, Enter, Left, Right, Delete) or
// a typed character (code 32 or more), the other one 0. They are kept apart so that "%", "'" and "." are
// typed into the name rather than taken for Left, Right and Delete, whose key codes they share.
struct NameEdit {
    int keyCode = 0;
    int character = 0;
};

// Input flags, kept for the whole run; each is cleared by the screen that reads it.
inline bool SkipRequested = false;   // Escape / Space / any key, by screen
inline bool CloseRequested = false;  // the close box, in every screen
inline int MenuHover = 0;            // menu item under the mouse, rewritten every menu frame
inline int MenuChoice = 0;
inline bool ScoreOkHover = false;
inline bool ScoreOkClicked = false;
inline int ScoreKey = 0;             // 13, 27 or 32 in the score table; Tab, Left or Right turn its page
inline int ScorePageClicked = 0;     // the score table's page tab clicked, 1..n, 0 for none
inline bool NameOkHover = false;
inline bool NameOkClicked = false;
inline std::vector<NameEdit> NameEdits; // every key and character typed since the name entry's last frame
inline bool ConfirmKeyPressed = false;
inline int ConfirmChoice = 0;        // the button chosen in the confirmation box, 0 while none
inline int HelpKey = 0;              // 13, 27 or 32 on the help screen
inline int HelpTabClicked = 0;       // the help's page tab clicked, 1..n, 0 for none
inline bool RestoreHintRequested = false;
inline bool RestoreHintShown = false; // once in a run
// The desktop's shortcuts. Ctrl+N ends the screen it is pressed on (a game asks "Leave the game ?" first) and
// a new game starts; the main loop and the game clear it. Ctrl+Q has "Quit ?" asked on the running screen's
// next frame (AnswerQuitKey). F1 opens the help from the menu or a game.
inline bool NewGameRequested = false;
inline bool QuitRequested = false;
inline bool HelpRequested = false;
inline bool PauseKeyPressed = false; // P or Pause in a game (also after the break) or the demonstration
inline bool FocusLeft = false;       // the window lost the focus or was minimised there
inline bool GoOnRequested = false;   // any key, button or click while paused

void Win_1_Close(bool& cancel);
void Win_1_KeyDown(int keyCode, int shift, bool repeat = false);
void Win_1_KeyPress(int keyAscii);
void Win_1_MouseDown(int button, int shift, double x, double y);
void Win_1_MouseMove(double x, double y);
// A gamepad button does what the key it stands for does (ui/input.h).
void Win_1_PadButton(int button, bool repeat);
void Win_1_ReSize();
void Win_1_Message(int message, int wParam, int lParam);
void Win_1_LostFocus();

// Hands the handlers above to the runtime.
void InstallEventHandlers();

// Shows the one-time hint on how to leave full screen, the first time the window went full screen, once its
// full-screen size has held for a quarter of a second (so that the screen behind it is drawn at that size).
// Called by the menu, game, demonstration and help loops once per frame, just before their event-pump step.
void ShowRestoreHint();
// Asks "Quit ?" after Ctrl+Q; Yes ends the program as a quit signal does (a game in progress is not left).
// Called by every screen's loop once per frame, just before its event-pump step.
void AnswerQuitKey();
