// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer and the frame it draws into, and presenting: D2GetRT makes the renderer for the window (OpenGL
// on a GPU, else SDL's software renderer) and the frame, which is made anew when the window's pixels or its
// size change; each frame ended is presented, then the next one's time waited for.
#include "platform/draw.h"

#include "platform/draw/draw_local.h"
#include "platform/draw/software.h"
#include "platform/internal.h"
#include "platform/renderer_choice.h"
#include "platform/runtime.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace draw {

namespace {

// The game's per-frame animations were tuned for 60 frames a second.
constexpr double FrameInterval = 1.0 / 60;
constexpr int FastestVsyncRate = 61; // a display refreshing faster than this still needs the timed wait
constexpr const char* DeviceFolder = "/dev";

bool PacedByVsync = false;
double NextFrameDue = 0;

double Seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

// The window's pixels when the frame can be drawn straight into them: the software renderer's, of the frame's
// size, unlocked 32-bit pixels with their colour bytes where the frame's ARGB ones lie. Null otherwise.
SDL_Surface* WindowPixelsForFrame() {
    SDL_Window* window = PlatformWindow();
    SDL_Surface* surface = SoftwareRenderer && window ? SDL_GetWindowSurface(window) : nullptr;
    const bool fits = surface && surface->w == FrameWidth && surface->h == FrameHeight &&
                      !SDL_MUSTLOCK(surface) &&
                      (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                       surface->format->format == SDL_PIXELFORMAT_ARGB8888);
    return fits ? surface : nullptr;
}

// The name OpenGL gives its renderer (GL_RENDERER), or null when no OpenGL context is current.
const char* OpenGlRendererName() {
    constexpr unsigned GlRendererString = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString ? reinterpret_cast<const char*>(getString(GlRendererString)) : nullptr;
}

// OpenGL where it runs on a GPU; SDL's software renderer where OpenGL would run on a software rasteriser
// (about three times dearer a frame there) or cannot be had, and headless.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const char* asked = PlatformHeadless() ? RendererSoftwareName : std::getenv(RendererVariable);
    if (ChooseRenderer(asked, GpuDevicePresent(DeviceFolder), nullptr) == RendererChoice::OpenGl) {
        const Uint32 accelerated =
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, accelerated)) {
            if (ChooseRenderer(asked, true, OpenGlRendererName()) == RendererChoice::OpenGl) return renderer;
            SDL_DestroyRenderer(renderer);
        }
    }
    // The window's pixels go to the display as they are (X: shared memory), not through an OpenGL texture
    // that SDL would otherwise make for them, loading OpenGL and copying every frame once more. SDL 2 gives a
    // Wayland window no pixels of its own: there they go through that texture (OpenGL on a software
    // rasteriser if need be), or the window would get no renderer at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "wayland") != 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

bool VsyncPacesAt60(SDL_Window* window) {
    SDL_RendererInfo info = {};
    SDL_DisplayMode mode = {};
    if (SDL_GetRendererInfo(Renderer, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC)) return false;
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) return false;
    return mode.refresh_rate > 0 && mode.refresh_rate <= FastestVsyncRate;
}

} // namespace

SDL_Rect WholeFrame() {
    return {0, 0, FrameWidth, FrameHeight};
}

bool FrameMade() {
    return FrameTexture || FrameSurface;
}

bool FrameStands() {
    return FrameMade() && !(FrameSurface && WindowPixelsRenewed) && WindowPixelsForFrame() == FrameSurface;
}

int NoteWindowPixelsRenewed(void*, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        WindowPixelsRenewed = true;
    return 0;
}

bool MakeFrame(int width, int height) {
    if (FrameTexture) SDL_DestroyTexture(FrameTexture);
    FrameTexture = nullptr;
    DropKeptStart();
    PresentedShown = false;
    FrameHoldsPresented = false;
    FrameWidth = std::max(1, width);
    FrameHeight = std::max(1, height);
    FrameLimit = {0, 0, FrameWidth, FrameHeight};
    FrameSurface = WindowPixelsForFrame();
    WindowPixelsRenewed = false;
    if (!FrameSurface) {
        FrameTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         FrameWidth, FrameHeight);
        if (!FrameTexture) {
            std::fprintf(stderr, "D2GetRT: no frame texture: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(FrameTexture, SDL_BLENDMODE_NONE);
    }
    DrawIntoFrame();
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    return true;
}

void PresentNow(const std::vector<SDL_Rect>& changed) {
    DrawIntoFrame();
    if (!PresentIntoWindow(changed)) {
        LastPresentedPart = WholeFrame();
        SDL_SetRenderTarget(Renderer, nullptr);
        if (FrameTexture) SDL_RenderCopy(Renderer, FrameTexture, nullptr, nullptr);
        SDL_RenderPresent(Renderer);
        DrawIntoFrame();
    }
    ++PresentedCount;
}

void Pace(bool presented) {
    if (PlatformHeadless()) return;
    const bool vsyncShows = PacedByVsync && presented;
    double now = Seconds();
    if (!vsyncShows && now < NextFrameDue) {
        SDL_Delay(Uint32((NextFrameDue - now) * 1000));
        now = Seconds();
    }
    NextFrameDue = now - NextFrameDue > FrameInterval ? now + FrameInterval : NextFrameDue + FrameInterval;
}

} // namespace draw

using namespace draw;

int D2GetRT() {
    SDL_Window* window = PlatformWindow();
    if (!window) return 0;
    if (!Renderer) {
        Renderer = CreateRenderer(window);
        if (!Renderer) {
            std::fprintf(stderr, "D2GetRT: no renderer: %s\n", SDL_GetError());
            return 0;
        }
        PngAbandonDecodes(false);
        SDL_AddEventWatch(NoteWindowPixelsRenewed, nullptr);
        PacedByVsync = VsyncPacesAt60(window);
        SDL_RendererInfo info = {};
        SoftwareRenderer = SDL_GetRendererInfo(Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        if (SoftwareRenderer) OpaqueCopyFormat = FadedOpaqueCopyFormat(Renderer);
        const bool openGl = !SoftwareRenderer && info.name && std::strcmp(info.name, "opengl") == 0;
        GlFlush = openGl ? reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush")) : nullptr;
        if (!MakeFrame(RtClientWidth(), RtClientHeight())) return 0;
    }
    if (!Recording) DrawIntoFrame();
    return D2WindowTarget;
}

void D2ResizeRT(int, int width, int height) {
    const bool sameSize = std::max(1, width) == FrameWidth && std::max(1, height) == FrameHeight;
    if (!Renderer || (sameSize && FrameStands())) return;
    MakeFrame(width, height);
}
