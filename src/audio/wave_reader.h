// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV reader: walks a file's RIFF chunks and hands back its PCM format block and its sample bytes.
// Depends only on the runtime's message box; the parsing core depends on nothing but the C library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The 16-byte format block of the "fmt " chunk, followed by an extra-size field that is always 0.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
};

constexpr std::uint16_t WaveFormatPcm = 1;

// What the parsing core found: ok, or a failure with the text of its message box ("" for the silent ones).
struct WaveParse {
    bool ok = false;
    std::string error;
};

// Parses the whole stream from its start. Shows nothing; the caller decides what to show.
WaveParse ParseWave(std::FILE* file, WaveFormat& format, std::vector<std::uint8_t>& samples);

// Reads the WAV file `name`. On a structure error shows a "WaveOpenFile Error" box; a few read failures
// are silent. Returns false on any failure, with `samples` left empty.
bool ReadWave(const std::string& name, WaveFormat& format, std::vector<std::uint8_t>& samples);
