// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "output.h"

#include "dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

// Builds a complete mono 16-bit WAV image in memory, writes it to a ".part" file beside the target
// and renames that onto the requested path. PutU16 emits the low byte first and PutU32 the low
// half first, so header fields and samples come out little-endian, as RIFF requires, whatever the
// host's byte order. WriteWav calls CommitFile last, after the stream is closed.
static void PutU16(std::string& bytes, uint16_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

static void PutU32(std::string& bytes, uint32_t value) {
    PutU16(bytes, static_cast<uint16_t>(value & 0xFFFF));
    PutU16(bytes, static_cast<uint16_t>(value >> 16));
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, std::string& error) {
    constexpr uint16_t PcmTag = 1;
    constexpr uint16_t Channels = 1;
    constexpr uint16_t BitsPerSample = 16;
    constexpr uint16_t BlockAlign = Channels * BitsPerSample / 8;
    constexpr uint32_t FmtChunkSize = 16;
    constexpr double FullScale = 32767.0;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * BlockAlign;

    std::string bytes;
    bytes += "RIFF";
    // The RIFF size counts what follows this field: 100 samples give 4 for "WAVE", 24 for the fmt
    // chunk and 208 for the data chunk, so 236.
    PutU32(bytes, 4 + (8 + FmtChunkSize) + (8 + dataBytes));
    bytes += "WAVEfmt ";
    PutU32(bytes, FmtChunkSize);
    PutU16(bytes, PcmTag);
    PutU16(bytes, Channels);
    PutU32(bytes, SampleRate);
    PutU32(bytes, SampleRate * BlockAlign);
    PutU16(bytes, BlockAlign);
    PutU16(bytes, BitsPerSample);
    bytes += "data";
    PutU32(bytes, dataBytes);
    for (const float sample : samples) {
        const double clamped = std::clamp(static_cast<double>(sample), -1.0, 1.0);
        // Going through int16_t keeps the two's complement bits of negative samples; -1.0 becomes
        // -32767.
        PutU16(bytes, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * FullScale))));
    }

    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes buffered bytes, so a late write failure still reaches the test below.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            error = path + ": cannot write the file";
            return false;
        }
    }
    return CommitFile(temporary, path, error);
}

bool CommitFile(const std::string& temporary, const std::string& path, std::string& error) {
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = path + ": cannot move the finished file into place";
        return false;
    }
    return true;
}
