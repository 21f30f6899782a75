// The window's event handlers and the flags through which they reach the running screen. The handlers do
// almost nothing themselves: they look at ScreenMode and set a flag or a last-key value that the screen's loop
// reads on its next pass.
#pragma once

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

inline int ScreenMode = ModeGame;

// Input flags, kept for the whole run; each is cleared by the screen that reads it.
inline bool SkipRequested = false;   // Escape / Space / any key, by screen
inline bool CloseRequested = false;  // the close box, in every screen
inline bool MouseWentDown = false;   // any click; read and cleared by the music and sound icons
inline int MenuHover = 0;            // menu item under the mouse, rewritten every menu frame
inline int MenuChoice = 0;
inline bool ScoreOkHover = false;
inline bool ScoreOkClicked = false;
inline int ScoreKey = 0;             // 13, 27 or 32 in the score table
inline bool NameOkHover = false;
inline bool NameOkClicked = false;
inline int NameKey = 0;              // editing keys of the name entry: 8, 13, 37, 39, 46
inline int NameChar = 0;             // a typed character (code >= 32) for the name entry
inline bool ConfirmKeyPressed = false;
inline bool ConfirmClicked = false;
inline int HelpKey = 0;              // 13, 27 or 32 on the help screen
inline bool RestoreHintRequested = false;

void Win_1_Close(bool& cancel);
void Win_1_KeyDown(int keyCode, int shift);
void Win_1_KeyPress(int keyAscii);
void Win_1_MouseDown(int button, int shift, double x, double y);
void Win_1_ReSize();
void Win_1_Message(int message, int wParam, int lParam);

// Hands the handlers above to the runtime.
void InstallEventHandlers();

// Shows the one-time hint on how to leave full screen, the first time the window went full screen. Called by
// the menu, game, demonstration and help loops once per frame, just before their event-pump step.
void ShowRestoreHint();
