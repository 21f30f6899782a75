#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test headless
# (SDL's dummy video driver, OpenAL's null back end) with leak detection on (tests/lsan.supp names only what the
# libraries keep for the whole process), then each fuzzer for a short, bounded time, then builds
# the Debian package and checks it with lintian.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
need_packages "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMER_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# The tests' scratch files in a folder of this run's own, so that two checkouts tested at once never read each
# other's frames.
TEST_TMPDIR=$(mktemp -d)
export TEST_TMPDIR
trap 'rm -rf "$TEST_TMPDIR"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j "$jobs"

if command -v clang++ >/dev/null 2>&1 && [ -f fuzz/CMakeLists.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMER_FUZZ=ON \
    -DGLIMMER_TESTS=OFF -DGLIMMER_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs" --target fuzzers
  fuzz/run_all.sh build/fuzz "${FUZZ_SECONDS:-20}"
fi

tools/build_deb.sh build/deb
