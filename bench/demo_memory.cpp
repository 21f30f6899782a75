// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resident memory over ten minutes of demonstration in virtual time on the software renderer at 1280 x 720,
// sampled once a virtual minute: it must stay under 60 MB and flat. A demonstration that ends (15 seconds
// after its vial breaks) is started again until the ten minutes are over.
//   demo_memory [DISPLAY_WIDTHxHEIGHT]   the display the token and icon sheets are loaded for (1920x1080)
#include "app/program.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "screen/game_loop.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr long StepsPerMinute = 60 * 60;
constexpr int Minutes = 10;

// The process's resident set in kilobytes, from /proc/self/status.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    RtUseHeadless(1280, 720);
    int displayWidth = 0, displayHeight = 0;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &displayWidth, &displayHeight) == 2)
        RtUseHeadlessDisplay(displayWidth, displayHeight);
    RtSetStepLimit(-1);
    if (!StartUp()) return 1;
    std::vector<long> samples;
    RtSetStepHook([&] {
        if (RtStepCount() % StepsPerMinute == 0) samples.push_back(ResidentKilobytes());
        if (RtStepCount() >= Minutes * StepsPerMinute) RtRequestQuit();
    });
    while (RtWindowExists()) RunDemonstration();
    long largest = 0;
    for (std::size_t minute = 0; minute < samples.size(); ++minute) {
        std::printf("minute %2zu: %6.1f MB\n", minute + 1, samples[minute] / 1024.0);
        if (samples[minute] > largest) largest = samples[minute];
    }
    const long growth = samples.empty() ? 0 : samples.back() - samples.front();
    std::printf("largest %.1f MB, growth from minute 1 to %d: %.1f MB\n", largest / 1024.0, Minutes,
                growth / 1024.0);
    return 0;
}
