// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "asset_files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

// Loads and measures what the asset tests need: pictures decoded to plain RGBA bytes, whole files
// as strings, and the exit code and output of a command. Failures come back as values, an empty
// Picture, an empty string or an exit code of -1, so the caller has to check before relying on the
// result.
Picture LoadPicture(const std::string& name) {
    Picture picture = {};
    SDL_Surface* loaded = IMG_Load(name.c_str());
    if (!loaded) return picture;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad each row, so the source steps by pitch while the copy is packed at width * 4
        // bytes, the layout PixelAt relies on.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, picture.rgba.begin() + static_cast<size_t>(y) * rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return picture;
}

const uint8_t* PixelAt(const Picture& picture, int x, int y) {
    return picture.rgba.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
}

uint8_t AlphaAt(const Picture& picture, int x, int y) {
    // PixelAt does no range check, so coordinates are tested before it is called.
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0;
    return PixelAt(picture, x, y)[3];
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

ToolRun RunTool(const std::string& commandLine) {
    ToolRun run = {};
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> chunk = {};
    while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) run.output += chunk.data();
    const int status = pclose(pipe);
    // Only a normal exit has an exit status; a run ended by a signal reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string MakeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmer_assets_XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and it returns null on
    // failure.
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}
