// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window size a benchmark of whole frames runs at: 1280 x 720 unless GLIMMER_BENCH_SIZE says otherwise
// ("921x518"), and the label that names it in the results.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

struct BenchWindowSize {
    int width = 1280, height = 720;
};

inline BenchWindowSize BenchWindowSizeAsked() {
    BenchWindowSize size;
    const char* asked = std::getenv("GLIMMER_BENCH_SIZE");
    if (asked && std::sscanf(asked, "%dx%d", &size.width, &size.height) != 2) size = {};
    return size;
}

inline std::string BenchSizeLabel(const BenchWindowSize& size) {
    std::string label = std::to_string(size.width); // appended: GCC 12 warns about a text put in front
    label += 'x';
    label += std::to_string(size.height);
    return label;
}
