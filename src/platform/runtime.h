// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window-and-event runtime: the one game window, its events, the clock, random reals, files, message
// boxes, the current date, media commands and the timer. Depends on nothing of the game's: the game hands its
// event handlers in with RtSetHandlers.
#pragma once

#include "platform/gamepads.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The game's window event handlers. Any of them may be null.
struct RtHandlers {
    void (*close)(bool& cancel) = nullptr; // the close box; cancel keeps the window
    // Windows virtual-key codes and the modifier bits below; repeat for the auto-repeat of a key held down.
    void (*keyDown)(int keyCode, int shift, bool repeat) = nullptr;
    void (*keyPress)(int keyAscii) = nullptr; // one typed single-byte character
    void (*mouseDown)(int button, int shift, double x, double y) = nullptr;
    void (*mouseMove)(double x, double y) = nullptr; // the pointer moved to a new place
    // A gamepad button went down (one of the Pad* codes of gamepads.h); repeat for a direction held down.
    void (*padButton)(int button, bool repeat) = nullptr;
    void (*reSize)() = nullptr;                                       // the client area changed size
    void (*message)(int message, int wParam, int lParam) = nullptr;   // 5 / 2: the window was maximised
    void (*lostFocus)() = nullptr; // the window lost the keyboard focus, or was minimised
};

// Key codes the game reacts to (Windows virtual-key codes).
constexpr int KeyBackspace = 8;
constexpr int KeyTab = 9;
constexpr int KeyPause = 19;
constexpr int KeyEnter = 13;
constexpr int KeyEscape = 27;
constexpr int KeySpace = 32;
constexpr int KeyLeft = 37;
constexpr int KeyUpArrow = 38;
constexpr int KeyRight = 39;
constexpr int KeyDownArrow = 40;
constexpr int KeyDelete = 46;
constexpr int KeyH = 'H';
constexpr int KeyN = 'N';
constexpr int KeyQ = 'Q';
constexpr int KeyP = 'P';
constexpr int KeyPad2 = 98, KeyPad4 = 100, KeyPad6 = 102, KeyPad8 = 104; // the keypad's arrows
constexpr int KeyF1 = 112;
constexpr int KeyF11 = 122;
constexpr int ShiftBit = 1;
constexpr int ControlBit = 2;
constexpr int AltBit = 4;

// Window message and wParam of "the window was maximised".
constexpr int MessageSize = 5;
constexpr int SizeMaximized = 2;

// Message box styles.
constexpr int BoxPlain = 0;
constexpr int BoxExclamation = 48;

// Opens SDL and the window: width x height client pixels when both are above 0 (cut to the display's usable
// area), else 1280 x 720 or the largest 16:9 size within 90 % of the display. Returns false (after a message
// on stderr) when no window can be made.
bool RtOpenWindow(const std::string& caption, int width = 0, int height = 0);
void RtSetCaption(const std::string& caption);
// The window's icon in the title bar and the task switcher, from a PNG (the game's hicolor icon). A file that
// cannot be read leaves the window without one: nothing else depends on it.
void RtSetWindowIcon(const std::string& pngFile);
// The screensaver is allowed from the start. A screen that moves on its own (a game being played, the
// demonstration) holds it off with true while it moves and allows it again with false when it stops: when
// it pauses, and when it ends for the menu, the score table or the help.
void RtHoldOffScreenSaver(bool moving);
// The smallest client size the player can make the window (a window manager may still ignore it).
void RtSetMinimumClientSize(int width, int height);
void RtSetHandlers(const RtHandlers& handlers);
bool RtWindowExists();
void RtCloseWindow();
// The end of the run, at every exit: the window closed, then every picture, text, font, pad and SDL itself
// freed. What a lost display still holds is left to the process's end, as is SDL while a message box's thread
// may still be inside it: freeing those would talk to a display that no longer answers.
void RtShutDown();

int RtClientWidth();
int RtClientHeight();
double RtMouseX();
double RtMouseY();
// True while nobody can see the window (minimised or hidden): drawing is skipped then.
bool RtWindowHidden();
// True while the player may be watching the window: shown, focused and not wholly covered by other windows.
bool RtWindowWatched();

// One event-pump step: runs the handlers for every pending event and the due timer.
void RtPumpEvents();

double RtClock();   // seconds since the runtime started, fractions count
double RtRandom();  // uniform in [0, 1)

// Shows a box with an OK button and waits for it; file, when given, names the file the message is about.
// Called from another thread than the one that opened the window, it returns at once and the box is shown by
// that thread at its next pump step. Once a signal or the loss of the display asked the program to end, the
// message goes to stderr only: nobody is waited for.
void RtMessageBox(int style, const std::string& title, const std::string& text, const std::string& file = "");
// From here until RtShowGatheredMessages every message of every thread is gathered instead of shown.
void RtGatherMessages();
// Shows what was gathered in one box: the messages about files grouped by message, each followed by the names
// of its files, under a line naming the folder they were looked for in; the other messages after them. A
// single message about no file is shown as it is.
void RtShowGatheredMessages(const std::string& folder);

// Bare file names resolve in the current folder, which start-up makes the game's data folder (paths.h).
std::string RtCurrentFolder(); // the folder bare file names resolve in
// A regular file, or a link to one.
bool RtFileExists(const std::string& name);
enum class RtFileRead {
    Read,       // bytes holds the file's first bytes, up to the limit
    Missing,    // nothing is there (or a link that leads nowhere)
    Unreadable, // something is there but cannot be read: no permission, a folder, a pipe, an I/O error
};
// Reads at most limit bytes of a regular file, following a link to it; never waits on a pipe or a device.
// why, when given, receives the reason of an Unreadable.
RtFileRead RtReadFile(const std::string& name, std::size_t limit, std::vector<std::uint8_t>& bytes,
                      std::string* why = nullptr);
// Writes to a new temporary file in the same folder (created exclusively under an unpredictable name),
// flushes it to disk and renames it over the target, so the old file survives a crash or a full disk and no
// link in the folder is written through; a link named like the target is replaced, not followed. Temporary
// files left by a run that died are removed first. Returns false, leaving the old file as it was and no
// temporary file, on any failure (a full disk, a file-size limit: why, when given, receives the reason).
bool RtWriteFileAtomic(const std::string& name, const std::vector<std::uint8_t>& bytes,
                       std::string* why = nullptr);
// An exclusive hold on "NAME.lock" beside name (made when missing, never removed), so that two copies of the
// game read, merge and replace the file one after the other. Waits at most waitSeconds for another copy to
// let go, never longer (a copy stopped in a debugger keeps its hold); -1, with why set when given, when it
// could not be had. RtUnlock lets go of a hold (and ignores -1).
int RtLockBeside(const std::string& name, double waitSeconds, std::string* why = nullptr);
void RtUnlock(int lock);
// Makes to a copy of from, replacing whatever to was (a link is replaced, not followed): a second name for
// the same file where the file system allows it, else a copy of its bytes written like RtWriteFileAtomic.
bool RtCopyFile(const std::string& from, const std::string& to);

// Gives the file at from the name to, replacing whatever to was; false, leaving both as they were, when it
// cannot.
bool RtMoveFile(const std::string& from, const std::string& to);
// Removes the file (or the link) name; true when nothing is left under that name.
bool RtRemoveFile(const std::string& name);

std::string RtNowText();  // the local date and time, "2026-12-15 17:08:59"

// A repeating timer that fires from inside RtPumpEvents once its interval has elapsed.
void RtStartTimer(const std::string& name, int intervalMs, void (*handler)());

// Frame and full screen. A framed window has a title bar and border; full screen is the frameless
// desktop-sized mode. RtMaximise delivers the maximised size message itself.
bool RtIsFramed();
bool RtIsFullScreen();    // also after the window has closed: how it was last
// The framed window's client size: its size now, or before it went full screen; also after it has closed.
void RtNormalWindowSize(int& width, int& height);
void RtMaximise();
void RtRestore();        // leaves full screen, gives the window its frame and previous size back
void RtSetFramed(bool framed);
void RtEnterFullScreen(); // frameless, covering the whole display
int RtScreenWidth();
int RtScreenHeight();
// The client area's size in pixels that the window would have full screen on each display: the largest a
// picture can be shown at. Empty when the displays cannot be asked (SDL's dummy and offscreen drivers).
struct RtDisplaySize {
    int width = 0, height = 0;
};
std::vector<RtDisplaySize> RtDisplayPixelSizes();

// SIGTERM, SIGINT, SIGHUP (a logout), SIGQUIT (Ctrl+\\) and the loss of the display make the window read as gone, so every loop
// ends and shutdown runs; RtRequestQuit does the same from inside the program.
void RtRequestQuit();
