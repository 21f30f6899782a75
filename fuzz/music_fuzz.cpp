// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the music file's way through mpg123, opened and decoded as the music player
// does: a damaged MP3 must neither crash nor hang, and decoding ends within the frames the bytes can hold.
#include "input_file.h"
#include "platform/media.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Every MP3 frame starts with a 4-byte header and gives at most 1152 sample frames, and a later part of
// another rate is converted to the first part's, at most 6 times as many (8 kHz to 48 kHz).
constexpr long MostFramesPerByte = 1152 * 6 / 4;
constexpr long FrameLimit = 1L << 26; // the bound that keeps a run short whatever the decoder does

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const long frames = MediaDecodeFile(FuzzInputFile(data, size), FrameLimit);
    if (frames > long(size + 1) * MostFramesPerByte) std::abort();
    return 0;
}
