// Shared by the platform's own files only: the SDL window behind the runtime and the headless switch.
// Never included by the game.
#pragma once

struct SDL_Window;

SDL_Window* PlatformWindow();   // null before RtOpenWindow and after RtCloseWindow
bool PlatformHeadless();        // tests: dummy video, software renderer, virtual clock, no frame pacing
void PlatformWindowGone();      // the window is about to go: drop the renderer and everything made with it
void PlatformWindowExposed();   // the window's picture may be lost (uncovered, shown again): present anew
