// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the platform's own files only: the SDL window behind the runtime and the headless switch.
// Never included by the game.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

struct SDL_Window;
struct SDL_SysWMmsg;
union SDL_Event;

SDL_Window* PlatformWindow();   // null before RtOpenWindow and after RtCloseWindow
bool PlatformHeadless();        // tests: dummy video, software renderer, virtual clock, no frame pacing
bool PlatformOnEventThread();   // the thread that owns the window and runs the handlers
// The signals that end the run as a quit does (the game's score kept): a kill, Ctrl+C, a logout, Ctrl+\.
inline constexpr int PlatformQuitSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// A quit signal arrived or the display was lost: the program ends without asking anyone anything.
bool PlatformQuitSignalled();
// The connection to the display broke: every loop ends, and nothing touches the display again (no event is
// read, nothing drawn or presented, neither the renderer nor the window destroyed).
bool PlatformDisplayGone();
// A message box's thread was left inside SDL when a quit did not wait for the box (message_box.cpp says so):
// SDL is then left to the process's end, as the thread may still be inside it.
void PlatformBoxAbandoned();
// A message box's UTF-8 text with every line longer than width characters broken at its last space within
// the width (a word longer than the width stays whole): SDL's boxes never wrap, and a long line ran off the
// screen on both sides.
std::string WrapForBox(const std::string& text, std::size_t width);
// Watches the window's display for the loss of the connection, told to lost on whichever thread meets it,
// and for errors it reports (display_x11.cpp). Called by the thread that opened the window, which runs its
// events.
void PlatformWatchDisplay(SDL_Window* window, void (*lost)());
// Gives the window, not yet shown, the X11 class name for both parts of its class (WM_CLASS): SDL 2 takes
// both from SDL_VIDEO_X11_WMCLASS, SDL 3 (under sdl2-compat) its instance part from the program's file name.
void PlatformNameWindowsClass(SDL_Window* window, const char* name);
// Whether the window is wholly covered by others after the window system's message (X: a change of its
// visibility), given whether it was before.
bool PlatformCoveredAfter(const SDL_SysWMmsg* message, bool covered);

// Gamepads (gamepads.cpp), driven by the runtime. PadsStart opens SDL's game controller interface once (a
// failure leaves the game without pads) and sends every later press to press; PadsHandleEvent takes SDL's pad
// events, now being the runtime's clock; PadsRepeat, called once per pump step, repeats the directions held
// down.
void PadsStart(void (*press)(int button, bool repeat));
void PadsHandleEvent(const SDL_Event& event, double now);
void PadsRepeat(double now);
// The end of the run: every pad closed (a test's virtual ones detached) and the controller interface shut.
void PadsStop();

// What the runtime tells the drawing layer of the window. draw.cpp registers its hooks as the program starts,
// before main, so the runtime reaches drawing only through them; one not registered is skipped.
struct PlatformDrawHooks {
    void (*windowGone)() = nullptr;    // the window is about to go
    void (*windowExposed)() = nullptr; // the window's picture may be lost (uncovered, shown again)
    void (*shutDown)() = nullptr;      // the end of the run, after the window has gone (or its display did)
};
void PlatformSetDrawHooks(const PlatformDrawHooks& hooks);
// What the runtime tells text drawing, registered by text.cpp as the program starts, as drawing's are.
struct PlatformTextHooks {
    void (*shutDown)() = nullptr; // the end of the run, after drawing's: the fonts closed with their libraries
};
void PlatformSetTextHooks(const PlatformTextHooks& hooks);
// What the runtime tells the message boxes, registered by message_box.cpp as the program starts.
struct PlatformBoxHooks {
    void (*pumpStep)() = nullptr; // a pump step begins: the boxes that other threads asked for are shown
};
void PlatformSetBoxHooks(const PlatformBoxHooks& hooks);
