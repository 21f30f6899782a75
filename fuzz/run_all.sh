#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# usage: fuzz/run_all.sh BUILD_DIR SECONDS
# Runs every fuzzer found in BUILD_DIR/fuzz for SECONDS each, starting from its corpus in fuzz/corpus/<name>/.
# New inputs go to a scratch folder, so the committed corpus stays as it is. Fails on the first crash.
set -euo pipefail
build=${1:?usage: run_all.sh BUILD_DIR SECONDS}
seconds=${2:?usage: run_all.sh BUILD_DIR SECONDS}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

found=0
for fuzzer in "$build"/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  found=1
  name=$(basename "$fuzzer")
  mkdir -p "$scratch/$name" "$here/corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  # A damaged header must never make the reader allocate what the input does not hold.
  if ! "$fuzzer" -max_total_time="$seconds" -malloc_limit_mb=256 -rss_limit_mb=1024 \
      -artifact_prefix="$build/fuzz/$name-" -print_final_stats=1 \
      "$scratch/$name" "$here/corpus/$name" >"$scratch/$name.log" 2>&1; then
    tail -n 40 "$scratch/$name.log"
    echo "$name failed; the input that broke it is in $build/fuzz/$name-*"
    exit 1
  fi
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)" "$scratch/$name.log" || true
done
[ "$found" = 1 ] || echo "no fuzzers in $build/fuzz"
