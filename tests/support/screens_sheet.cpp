// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// screens_sheet OUT.png [LANG [FRAMES [SCREEN]]]: renders every screen headless at 600 x 360, 600 x 900,
// 1280 x 720 and 3840 x 2160 in the language a player with that LANG reads (C, English, when none is given) and lays the
// frames out on one picture for a person to look at: one row per screen (in the order of AllScreenVisits,
// printed as it goes), one column per size, each frame shrunk to fit its cell. With a FRAMES folder, every
// frame is also kept there at its full size, as SCREEN-WIDTHxHEIGHT.png; with a SCREEN name, only that
// screen's row is rendered.
#include "app/program.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "support/languages.h"
#include "support/screen_visits.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Size {
    int width, height;
};
constexpr Size Sizes[] = {{600, 360}, {600, 900}, {1280, 720}, {3840, 2160}};
constexpr int CellWidth = 480, CellHeight = 300, Gap = 12;
constexpr Uint32 Ground = 0xFF202430;

// Shrinks the frame saved at path into its cell of the sheet, keeping its proportions.
bool PasteInto(SDL_Surface* sheet, const std::string& path, int column, int row) {
    SDL_Surface* frame = IMG_Load(path.c_str());
    if (!frame) return false;
    const double zoom = std::min(double(CellWidth) / frame->w, double(CellHeight) / frame->h);
    SDL_Rect cell = {Gap + column * (CellWidth + Gap), Gap + row * (CellHeight + Gap), int(frame->w * zoom),
                     int(frame->h * zoom)};
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    const bool pasted = SDL_BlitScaled(frame, nullptr, sheet, &cell) == 0;
    SDL_FreeSurface(frame);
    return pasted;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: screens_sheet OUT.png [LANG [FRAMES [SCREEN]]]\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    const std::filesystem::path frames = argc >= 4 ? std::filesystem::absolute(argv[3]) : "";
    const std::string only = argc == 5 ? argv[4] : "";
    StartWithLang(argc >= 3 ? argv[2] : "C");
    const std::string folder = EnterScratchGameFolder();
    HarnessBegin(1280, 720);
    if (!StartUp()) return 1;
    std::vector<ScreenVisit> visits;
    for (const ScreenVisit& visit : AllScreenVisits())
        if (only.empty() || only == visit.name) visits.push_back(visit);
    constexpr int Columns = int(std::size(Sizes));
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, Gap + Columns * (CellWidth + Gap),
                                                        Gap + int(visits.size()) * (CellHeight + Gap), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) return 1;
    SDL_FillRect(sheet, nullptr, Ground);
    bool whole = true;
    for (int column = 0; column < Columns; ++column) {
        ResizeWindowTo(Sizes[column].width, Sizes[column].height);
        for (std::size_t row = 0; row < visits.size(); ++row) {
            const std::string frame = folder + "/screen.png";
            visits[row].visit(frame);
            std::printf("row %zu, column %d: %s at %d x %d\n", row + 1, column + 1, visits[row].name,
                        Sizes[column].width, Sizes[column].height);
            whole = PasteInto(sheet, frame, column, int(row)) && whole;
            if (!frames.empty())
                std::filesystem::copy_file(frame,
                                           frames / (std::string(visits[row].name) + "-" +
                                                     std::to_string(Sizes[column].width) + "x" +
                                                     std::to_string(Sizes[column].height) + ".png"),
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }
    whole = IMG_SavePNG(sheet, out.c_str()) == 0 && whole;
    SDL_FreeSurface(sheet);
    ShutDown();
    std::printf("%s %s\n", whole ? "wrote" : "could not write all of", out.c_str());
    return whole ? 0 : 1;
}
