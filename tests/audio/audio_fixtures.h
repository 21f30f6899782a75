// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Builders for the audio tests: WAV files assembled chunk by chunk, a scratch folder, and the loopback mix.
#pragma once

#include "platform/audio_out.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

constexpr int MixRate = 44100;              // the loopback device's rate
constexpr int FramesPerStep = MixRate / 60; // one pump step of the virtual clock

inline void Put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A chunk: identifier, size (the real one unless declared), data and the pad byte of an odd size.
inline Bytes Chunk(const char* id, const Bytes& data, long long declared = -1) {
    Bytes b(id, id + 4);
    Put32(b, declared >= 0 ? static_cast<std::uint32_t>(declared) : static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2) b.push_back(0);
    return b;
}

inline Bytes FormatBlock(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits,
                         unsigned blockAlign = 0, std::size_t extraBytes = 0) {
    if (blockAlign == 0) blockAlign = channels * bits / 8;
    Bytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * blockAlign);
    Put16(b, blockAlign);
    Put16(b, bits);
    b.insert(b.end(), extraBytes, 0);
    return b;
}

// The outer chunk around `inner` chunks, with the given identifier and form type.
inline Bytes Riff(const std::vector<Bytes>& inner, const char* id = "RIFF", const char* form = "WAVE") {
    Bytes body(form, form + 4);
    for (const Bytes& chunk : inner) body.insert(body.end(), chunk.begin(), chunk.end());
    return Chunk(id, body);
}

// `frames` frames of a 440 Hz sine at three quarters of full scale: 8-bit unsigned, wider signed.
inline Bytes SinePcm(int frames, int bits = 16, int channels = 1, int rate = MixRate) {
    Bytes b;
    for (int i = 0; i < frames; ++i) {
        const double s = 0.75 * std::sin(2 * M_PI * 440.0 * i / rate);
        const auto full = static_cast<std::uint32_t>(static_cast<std::int32_t>(s * 2147483647.0));
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) b.push_back(static_cast<std::uint8_t>((full >> 24) ^ 0x80));
            for (int byte = 4 - bits / 8; bits > 8 && byte < 4; ++byte)
                b.push_back((full >> (8 * byte)) & 0xFF);
        }
    }
    return b;
}

inline Bytes ToneWav(int frames, int bits = 16, int channels = 1, int rate = MixRate) {
    return Riff({Chunk("fmt ", FormatBlock(1, channels, rate, bits)),
                 Chunk("data", SinePcm(frames, bits, channels, rate))});
}

// A fresh folder under the system's temporary folder, removed with everything in it.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmer-audio-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::filesystem::path file = path / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file.string();
    }
};

// The loopback mix of the next `frames` frames, then the music refilled as the harness does each step.
struct Mix {
    std::vector<short> stereo;
    double Level(int channel) const { // root mean square of one channel, 0..32767
        double sum = 0;
        for (std::size_t i = channel; i < stereo.size(); i += 2) sum += double(stereo[i]) * stereo[i];
        return stereo.empty() ? 0 : std::sqrt(sum / (stereo.size() / 2));
    }
    double Level() const { return std::max(Level(0), Level(1)); }
};

inline Mix Render(int frames) {
    Mix mix;
    for (int done = 0; done < frames; done += FramesPerStep) {
        const int step = std::min(FramesPerStep, frames - done);
        std::vector<short> part(2 * step);
        AudioRenderLoopback(part.data(), step);
        AudioPump();
        mix.stereo.insert(mix.stereo.end(), part.begin(), part.end());
    }
    return mix;
}

// Loud enough to be the sine above, not the rounding noise of a silent mix.
constexpr double Audible = 1000;
