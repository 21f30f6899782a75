#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Process start to first presented frame, headless (SDL's dummy video driver, OpenAL's null back end):
# median of RUNS starts of the Release build's first_frame program in a scratch folder holding the assets.
#   bench/first_frame.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-21}
program=$(realpath "$build/bench/first_frame")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for f in "$build"/game/*.png "$build"/game/*.wav "$build"/game/*.mp3; do ln -s "$(realpath "$f")" "$scratch/"; done
cd "$scratch"
export SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  first=$("$program" | head -n 1)
  times+=($(( (first - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$((runs / 2))]}
echo "first frame after start: median $((median / 1000)).$(printf '%03d' $((median % 1000))) ms over $runs runs" \
     "(min $((sorted[0] / 1000)) ms, max $((sorted[runs - 1] / 1000)) ms)"
