#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Glimmerflask (installing the Debian packages it needs when they are missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
need_packages "${GAME_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DGLIMMER_TESTS=OFF -DGLIMMER_BENCH=OFF >/dev/null
cmake --build build --target glimmerflask -j "$(nproc)"
exec build/game/glimmerflask
