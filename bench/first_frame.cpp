// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up measurement: runs the whole program headless and prints the wall-clock time (nanoseconds since
// the epoch) of its first event-pump step, which comes right after the title's first presented frame; then
// asks the program to stop. first_frame.sh compares it with the time the process was started.
#include "app/program.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <chrono>
#include <cstdio>

int main() {
    RtUseHeadless(1280, 720);
    RtSetStepHook([] {
        static bool reported = false;
        if (reported) return;
        reported = true;
        auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
        std::fflush(stdout);
        RtRequestQuit();
    });
    return GameMain();
}
