#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Records the real game's mix and checks that every sound is heard when it starts (docs/SOUND.md).
#
#   tools/record_mix.sh [BUILD_DIR] [OUT_DIR]      defaults: build, /tmp/glimmer-mix
#   MUSIC=on tools/record_mix.sh ...                keeps the music on for the whole run
#
# The built game runs in a virtual X display through the team's look.sh (path in LOOK_TOOL) with OpenAL Soft's
# wave writer as its output device and the mix trace on. A fixed script of keys and clicks then plays every
# effect: the menu, the demonstration until its vial breaks, and a game (slides of 1 to 6 tokens, the drawer, the
# cells' hover). The music is switched off in the menu after its first seconds, so that the effects are measured
# over silence; with MUSIC=on it plays throughout, past its loop point (110 s), so that the loop and the mix of
# effects over music are measured. OUT_DIR receives mix.wav, trace.txt, screenshots and report.txt.
# Exit status: the checker's (1 when a sound is never started or silent at a start, or the loop holds a gap).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-/tmp/glimmer-mix}
look=${LOOK_TOOL:-/work/shared/tools/look.sh}
check=$build/tools/glimmer_mix_check
[ -x "$build/game/glimmerflask" ] && [ -x "$check" ] || {
  echo "build glimmerflask and glimmer_mix_check in $build first" >&2
  exit 2
}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out/mix.wav" "$out/trace.txt"
cat >"$out/alsoft.conf" <<EOF
[general]
drivers = wave
channels = stereo
sample-type = int16
frequency = 44100

[wave]
file = $out/mix.wav
EOF

# Client-area pixels of a 1280 x 720 display (the window the game opens there): menu items, icons, board cells.
play="577 85" demonstration="577 322" music_icon="1112 606" yes="551 349" drawer="150 300" off_drawer="600 400"
cell() { echo "$((376 + 67 * ($1 - 1))) $((122 + 67 * ($2 - 1)))"; }

# The demonstration first: its vial breaks well within 90 s, and its wait after the break ends it, or the space
# key does (a space does nothing in the menu). The game last, as it may end in the name entry.
music_off=(click $music_icon)
[ "${MUSIC:-off}" = on ] && music_off=()
steps=(wait 2 key space wait 4 shot "$out/menu.png" "${music_off[@]}" wait 1.5 click $demonstration)
steps+=(wait 45 shot "$out/demonstration.png" wait 45 key space wait 3 click $play wait 3)
# Clicking along the top row leaves the empty cell at its right end whatever the deal; then moves of
# 6, 6, 5, 4, 3 and 1 tokens.
for column in 1 2 3 4 5 6 7; do steps+=(click $(cell "$column" 1) wait 0.8); done
for target in "1 1" "1 7" "6 7" "6 3" "3 3" "3 4"; do steps+=(click $(cell $target) wait 1.2); done
steps+=(move $drawer wait 1.5 move $off_drawer wait 1 shot "$out/game.png" key Escape wait 1 click $yes wait 2)

# A copy of the game folder, so that the run leaves the build's high scores as they were.
rm -rf "$out/game"
cp -r "$build/game" "$out/game"
rm -f "$out/game/scores.dat"
ALSOFT_CONF=$out/alsoft.conf ALSOFT_DRIVERS=wave GLIMMER_AUDIO_TRACE=$out/trace.txt \
  "$look" --game "$out/game" --size 1280x720 "${steps[@]}"

"$check" "$out/mix.wav" "$out/trace.txt" glimmerflusk.mp3 ploc.wav tiroir.wav dep4.wav move3.wav move4.wav \
  move5.wav move6.wav ping.wav harp1.wav tinte1.wav tinte3.wav break.wav \
  --unplayed fusion.wav --unplayed tinte2.wav --loop glimmerflusk.mp3 | tee "$out/report.txt"
