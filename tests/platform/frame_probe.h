// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers of the drawing layer's tests: a headless window with its target, the last frame's pixels read
// back through D2SaveFramePng, and small PNG fixtures written with SDL_image.
#pragma once

#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/internal.h"
#include "platform/runtime.h"
#include "support/harness.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

struct FramePixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    Rgba at(int x, int y) const {
        const std::uint32_t p = argb[std::size_t(y) * width + x];
        return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)};
    }
};

// A file in this test program's own temporary folder, removed when the program ends.
inline std::string ScratchPath(const std::string& name) {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("glimmer_platform_" + std::to_string(getpid()));
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static Folder folder;
    std::filesystem::create_directories(folder.path);
    return (folder.path / name).string();
}

// Opens the headless window once per test program and makes its target current.
inline void OpenTestWindow(int width, int height) {
    static bool open = false;
    if (!open) {
        HarnessBegin(width, height);
        open = RtOpenWindow("platform test");
    }
    D2GetRT();
}

inline FramePixels ReadFrame() {
    FramePixels frame;
    const std::string path = ScratchPath("frame.png");
    if (!D2SaveFramePng(path)) return frame;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return frame;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return frame;
    frame.width = surface->w;
    frame.height = surface->h;
    frame.argb.resize(std::size_t(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                  std::size_t(y) * surface->pitch);
        std::copy(row, row + frame.width, frame.argb.begin() + std::ptrdiff_t(y) * frame.width);
    }
    SDL_FreeSurface(surface);
    return frame;
}

// The colours of pixels, without their alpha: what a window shows of them.
inline std::vector<std::uint32_t> ColoursOf(std::vector<std::uint32_t> argb) {
    for (std::uint32_t& pixel : argb) pixel &= 0x00FFFFFF;
    return argb;
}

// What the window itself holds for the display (its own pixels, not the frame they are copied from), as
// colours without alpha; empty when the window has no pixels of the frame's size.
inline std::vector<std::uint32_t> ReadWindow(int width, int height) {
    SDL_Window* window = PlatformWindow();
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->w != width || surface->h != height) return {};
    std::vector<std::uint32_t> colours(std::size_t(width) * height);
    if (SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, colours.data(), width * 4) != 0)
        return {};
    return ColoursOf(colours);
}

// Writes a PNG whose pixel (x, y) is colour(x, y), an ARGB value.
// An RGB888 format writes a PNG without an alpha channel.
inline std::string WritePng(const std::string& name, int width, int height,
                            const std::function<std::uint32_t(int, int)>& colour,
                            Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    const std::string path = ScratchPath(name);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch)[x] =
                colour(x, y);
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

inline bool Near(Rgba actual, Rgba expected, int tolerance = 3) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

// Built by appending: GCC 12's release build warns about a text put in front of a temporary string.
inline std::string Describe(Rgba c) {
    std::string text = "(";
    text += std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    return text;
}
