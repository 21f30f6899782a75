// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the WAV reader's parsing core: it must never crash, never allocate more than
// the input holds, and either succeed with PCM or fail with one of its own messages.
#include "audio/wave_reader.h"

#include "platform/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

// The parsing core shows no box; ReadWave does, and is not reached from here.
void RtMessageBox(int, const std::string&, const std::string&) {
    std::abort();
}

static bool KnownMessage(std::string_view text) {
    constexpr std::string_view known[] = {"",
                                          "mmioDescend",
                                          "Not RIFF or WAVE!",
                                          "mmioDescend FINDCHUNK",
                                          "Format Data Too Small!",
                                          "Cannot Read!",
                                          "Wrong Format!",
                                          "mmioAscend",
                                          "The sound claims more data than the file holds: "};
    for (std::string_view k : known)
        if (text == k) return true;
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0; // fmemopen refuses an empty buffer; the tests cover the empty file
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!file) return 0;
    WaveFormat format = {};
    std::vector<std::uint8_t> samples;
    const WaveParse parse = ParseWave(file, format, samples);
    std::fclose(file);
    if (!KnownMessage(parse.error) || samples.size() > size) std::abort();
    if (parse.ok && (format.formatTag != WaveFormatPcm || !parse.error.empty())) std::abort();
    if (!parse.ok && !samples.empty()) std::abort();
    return 0;
}
