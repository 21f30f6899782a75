// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What an effect request costs inside a frame: SfxPlay of a playing sound (a status query and a rewind) and
// SfxPlayMulti with all eight copies busy (eight status queries and cursor reads, the settings, a rewind).
#include "audio/music.h"
#include "audio/sfx.h"
#include "platform/audio_out.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int Rate = 44100;

// A one-second 16-bit mono tone, loaded once into a loopback engine.
int LoadedSound() {
    static int sound = [] {
        RtUseHeadless(640, 360);
        RtOpenWindow("sfx bench");
        AudioUseLoopback(Rate);
        SfxInit();
        std::vector<std::uint8_t> wav;
        auto put = [&wav](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) wav.push_back((v >> (8 * i)) & 0xFF);
        };
        wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
        put(36 + 2 * Rate, 4);
        wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put(16, 4), put(1, 2), put(1, 2), put(Rate, 4), put(2 * Rate, 4), put(2, 2), put(16, 2);
        wav.insert(wav.end(), {'d', 'a', 't', 'a'});
        put(2 * Rate, 4);
        for (int i = 0; i < Rate; ++i)
            put(static_cast<std::uint16_t>(std::lround(20000 * std::sin(i * 0.06))), 2);
        const std::string path = (std::filesystem::temp_directory_path() / "glimmer-sfx-bench.wav").string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(wav.data(), 1, wav.size(), file);
        std::fclose(file);
        const int n = SfxLoad(path, true);
        std::filesystem::remove(path);
        return n;
    }();
    return sound;
}

void BM_SfxPlayRestart(benchmark::State& state) {
    const int n = LoadedSound();
    SfxPlay(n);
    for (auto _ : state) SfxPlay(n);
    SfxStop(n);
}
BENCHMARK(BM_SfxPlayRestart);

void BM_SfxPlayMultiAllBusy(benchmark::State& state) {
    const int n = LoadedSound();
    for (int i = 0; i < SfxCopies; ++i) SfxPlayMulti(n);
    for (auto _ : state) SfxPlayMulti(n);
}
BENCHMARK(BM_SfxPlayMultiAllBusy);

} // namespace

BENCHMARK_MAIN();
