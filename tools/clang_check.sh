#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game, its tests and benchmarks with clang N as the compiler (clang-N and clang++-N from this
# Debian release), with AddressSanitizer and UndefinedBehaviorSanitizer where the release has clang N's
# runtime (libclang-rt-N-dev), and fails on any compiler warning; then, unless --build-only, runs every test
# as ./test.sh does. tools/release_check.sh --clang N / --clang-build N run it inside a release's chroot.
#   tools/clang_check.sh [--build-only] N      (installs what is missing, as root or with sudo)
set -euo pipefail
build_only=no
[ "${1:-}" = --build-only ] && { build_only=yes; shift; }
version=${1:?usage: tools/clang_check.sh [--build-only] N}
cd "$(dirname "$0")/.."
source tools/deps.sh
need_packages "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "clang-$version"
sanitize=OFF
if [ -n "$(apt-cache madison "libclang-rt-$version-dev" 2>/dev/null)" ]; then
  need_packages "libclang-rt-$version-dev"
  sanitize=ON
fi
out=build/clang-$version
log=$out.log
rm -rf "$out"
CC=clang-$version CXX=clang++-$version cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMMER_SANITIZE=$sanitize >/dev/null
status=0
cmake --build "$out" -j "$(nproc)" >"$log" 2>&1 || status=$?
warnings=$(grep -c 'warning:' "$log" || true)
echo "clang $(clang++-"$version" --version | sed -n 's/.*clang version \([^ ]*\).*/\1/p;q'): build status $status, sanitizers $sanitize, $warnings warning(s)"
grep -m 20 'warning:' "$log" || true
[ "$status" = 0 ] || { tail -n 20 "$log"; exit 1; }
[ "$warnings" = 0 ] || exit 1
[ "$build_only" = yes ] && exit 0
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$out" --output-on-failure -j "$(nproc)"
