// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the picture checks a bitmap passes before it is decoded (the PNG header and the
// size limits), and a picture that passes them to the decode queue, as D2Bitmap does: nothing may crash,
// a picture refused as too large is never decoded, and a decoded one has the size its header gave.
#include "input_file.h"
#include "platform/draw_shared.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PngHeader header = PngParseHeader(data, std::min(size, PngHeaderBytes));
    if (header.valid && header.tooLarge) std::abort();
    if (!header.valid) return 0;
    const int job = PngQueueDecode(FuzzInputFile(data, size).c_str());
    SDL_Surface* surface = PngTakeSurface(job);
    if (surface && (surface->w != header.width || surface->h != header.height)) std::abort();
    SDL_FreeSurface(surface);
    // The queue keeps every job of the run: now and then it starts afresh, its workers stopped and started
    // again (which takes longer than most decodes).
    constexpr int JobsKept = 4096;
    if (job + 1 >= JobsKept) {
        PngShutDown();
        PngAbandonDecodes(false);
    }
    return 0;
}
