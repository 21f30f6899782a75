// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's X display connection, watched through Xlib's own handlers. When the connection breaks, Xlib
// cannot be used again by anyone (a request made after the break crashes inside Xlib): the thread that met the
// break never returns into it. On the game's thread Xlib then ends the process with exit(), whose handlers
// keep the score of a game in progress and save the table; on the thread of a message box the thread stops
// for good and the game's thread, which was only waiting for the box, ends the program through its shutdown
// without touching the display again. An error that the server reports ends nothing: it is written on stderr.
// The window's visibility is watched as well: wholly covered by other windows, nobody sees it move.
#include "platform/internal.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Kept for the whole run: the process that owns the window (SDL shows a message box in a forked copy of the
// process, which inherits these handlers), the thread that opened it and runs its events, and whom to tell
// of the loss of the connection.
pid_t GameProcess = 0;
std::thread::id WindowThread;
void (*Lost)() = nullptr;

int OnConnectionLost(Display* display) {
    // A box's own process has nothing to save: it ends at once, without the exit handlers of the game's.
    if (::getpid() != GameProcess) ::_exit(1);
    Lost();
    if (std::this_thread::get_id() != WindowThread) {
        // Xlib locked the display for this thread, expecting it to end the process; the libraries' own exit
        // code still needs it.
        XUnlockDisplay(display);
        for (;;) ::pause();
    }
    std::fprintf(stderr, "glimmerflask: the connection to the display was lost\n");
    return 0;
}

int OnServerError(Display* display, XErrorEvent* error) {
    char description[160] = {};
    XGetErrorText(display, error->error_code, description, sizeof description);
    std::fprintf(stderr, "glimmerflask: the X server reported an error (request %d.%d): %s\n",
                 int(error->request_code), int(error->minor_code), description);
    return 0;
}

} // namespace

void PlatformWatchDisplay(SDL_Window* window, void (*lost)()) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    GameProcess = ::getpid();
    WindowThread = std::this_thread::get_id();
    Lost = lost;
    XSetIOErrorHandler(OnConnectionLost);
    XSetErrorHandler(OnServerError);
    // SDL's own choice of the window's events, and changes of its visibility, handed on as SDL_SYSWMEVENT.
    XWindowAttributes attributes = {};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return;
    XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void PlatformNameWindowsClass(SDL_Window* window, const char* name) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!name || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XClassHint hint = {const_cast<char*>(name), const_cast<char*>(name)};
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
}

bool PlatformCoveredAfter(const SDL_SysWMmsg* message, bool covered) {
    if (!message || message->subsystem != SDL_SYSWM_X11) return covered;
    const XEvent& event = message->msg.x11.event;
    if (event.type != VisibilityNotify) return covered;
    return event.xvisibility.state == VisibilityFullyObscured;
}
