#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The game in a real X window (Xvfb with the openbox window manager, no GPU): CPU share of one core, frames
# presented per second (repaints reported by the X DAMAGE extension), proportional and resident memory, and the
# time from the process start to its window being mapped, for
#   menu at rest      the menu settled, the pointer on the sky beside it
#   score table       the score table (chosen with the keyboard), faded in; its cups turn, its bands ripple
#   help              the help (chosen with the keyboard), faded in; its tokens light up and swell
#   game at rest      a new game settled, nothing moving, the pointer off the board
#   unfocused         the same game at rest, another small window given the focus
#   covered           the same game at rest, another window over the whole screen
#   game in motion    the same game, a round of moves: the pointer shimmers on a cell for 0.4 s, then clicks it
#   minimised         the same game, minimised
# With --peers, the puzzle games Debian ships beside it (gweled, gnome-mines, five-or-more, swell-foop) are
# measured the same way (at rest and minimised), side by side: those that can be installed and started.
# With --demo MINUTES the rounds are replaced by one long run of the demonstration (chosen with the keyboard)
# in each game folder, its proportional and resident memory printed once a minute.
#
#   bench/desktop.sh [--game DIR]... [--peers] [--rounds N] [--seconds S] [--renderer software|opengl]
#                    [--size WxH] [--demo MINUTES] [--cpus LIST]
#
# --game names a game folder (default build/game); given more than once, the rounds alternate between the
# folders, so that two builds are compared back to back. --size is the window's client size at the start
# (default 1280x720): the game runs with settings and scores folders of its own, made anew for each run, so
# that neither the player's saved window size nor scores, nor a game kept by the round before, change what is
# measured, and the player's are not touched. The game at rest is measured once its window shows fewer than
# 20 frames a second (the drawer's slide outlasts its usual seconds on a loaded machine). Each line is one round;
# the medians follow. The script installs what it needs (Xvfb, openbox, xdotool, the X headers for its small
# counter, and with --peers the two games). MEASURE_DISPLAY picks the X display number (default 131).
set -u
games=() peers=0 rounds=3 seconds=10 renderer="" size=1280x720 demo=0 cpus=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game) games+=("$2"); shift 2 ;;
    --peers) peers=1; shift ;;
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --renderer) renderer=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --demo) demo=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ ${#games[@]} -gt 0 ] || games=(build/game)
here=$(cd "$(dirname "$0")" && pwd)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# Installs the missing ones of the packages named; false when apt-get could not.
install_missing() {
  local missing=() p sudo=""
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -gt 0 ] || return 0
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}
install_missing xvfb openbox xdotool x11-utils gcc libx11-dev libxdamage-dev bc || exit 2
peer_games=()
if [ $peers = 1 ]; then
  for p in gweled gnome-mines five-or-more swell-foop; do
    install_missing "$p" >/dev/null 2>&1
    if command -v "$p" >/dev/null || [ -x "/usr/games/$p" ]; then peer_games+=("$p")
    else echo "peer $p: cannot be installed here, left out" >&2; fi
  done
  echo "peers measured: ${peer_games[*]:-none}"
fi
for g in "${games[@]}"; do [ -x "$g/glimmerflask" ] || { echo "no $g/glimmerflask: build first" >&2; exit 2; }; done

width=${size%x*} height=${size#*x}
case "$width$height" in *[!0-9]* | "") echo "--size takes WxH, such as 1280x720" >&2; exit 2 ;; esac
work=$(mktemp -d)
# Settings and scores folders of the game's own, made anew for each run: a game left by the round before
# (kept to be resumed), a name or a size saved, would change what the next round measures.
fresh_folders() {
  rm -rf "$work/config" "$work/data"
  mkdir -p "$work/config/glimmerflask" "$work/data"
  printf 'music=on\nsound=on\nfullscreen=off\nwidth=%s\nheight=%s\n' "$width" "$height" \
    >"$work/config/glimmerflask/settings.ini"
}
gcc -O2 -o "$work/x_frames" "$here/x_frames.c" -lX11 -lXdamage || exit 2
export DISPLAY=:${MEASURE_DISPLAY:-131}
# Room around the window for its frame and for the game's fitting to the screen's usable area.
screen="$((width + width / 4))x$((height + height / 4))x24"
Xvfb "$DISPLAY" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
pid=""
stop_program() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  pid=""
}
cleanup() { stop_program; kill "$wm" "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# Starts the program (in the current folder) and sets pid, wid and mapped.
launch() {
  local line
  line=$("$work/x_frames" launch ${cpus:+taskset -c "$cpus"} "$@")
  pid=$(echo "$line" | awk '{print $2}')
  mapped=$(echo "$line" | awk '{print $4}')
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break; sleep 0.1
  done
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0; }
memory_kb() { awk -v key="$1:" '$1 == key {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null; }

# Measures the running program for $seconds and prints one table row.
measure() {
  local state=$1 before after fps row
  before=$(cpu_ticks)
  fps=$("$work/x_frames" count "$wid" "$seconds" | awk '{print $2}')
  after=$(cpu_ticks)
  row=$(awk -v b="$before" -v a="$after" -v t="$(getconf CLK_TCK)" -v s="$seconds" -v pss="$(memory_kb Pss)" \
    -v rss="$(memory_kb Rss)" 'BEGIN { printf "%.1f\t%.1f\t%.1f", (a - b) * 100 / t / s, pss / 1024, rss / 1024 }')
  printf '%s\t%s\t%s\t%s\t%s\n' "$program" "$state" "${row%%$'\t'*}" "$fps" "${row#*$'\t'}"$'\t'"$mapped" >>"$work/rows"
  tail -n 1 "$work/rows" | awk -F'\t' '{ printf "%-16s %-16s %7s %6s %7s %7s %7s\n", $1, $2, $3, $4, $5, $6, $7 }'
}

pointer() { xdotool mousemove --window "$wid" "$1" "$2"; }

# Waits (at most a minute) until the window shows fewer than 20 frames a second: on a loaded machine the
# drawer's slide, 1000 frames long, outlasts the seconds it takes on a quiet one.
until_at_rest() {
  local fps
  for _ in $(seq 60); do
    fps=$("$work/x_frames" count "$wid" 1 | awk '{print int($2)}')
    [ "${fps:-0}" -lt 20 ] && break
  done
  sleep 2
}

# The centre of board cell (column, row) in the client area. The board is a square of 374 units centred in the
# window, as tall as the window less 20 pixels unless a third of the width less 40 pixels is smaller; its
# cells, 40 units each, start 47 units into it.
board_side=$(echo "s = $height - 20; t = ($width - 40) / 1.5; if (t < s) s = t; s" | bc -l)
board_at() { echo "$2 / 2 + $board_side * (($1 - 0.5) * 40 + 47 - 187) / 374" | bc -l | cut -d. -f1; }
cell_x() { board_at "$1" "$width"; }
cell_y() { board_at "$1" "$height"; }

measure_game() {
  local folder=$1
  program=$folder # as given, so that two builds compared are told apart in the medians
  fresh_folders
  cd "$folder" || return
  launch env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}" ${renderer:+GLIMMERFLASK_RENDERER=$renderer} ./glimmerflask
  cd - >/dev/null || return
  [ -n "$wid" ] || { echo "$program: no window" >&2; stop_program; return; }
  sleep 1; xdotool key --window "$wid" space
  pointer 20 20; sleep 8
  measure "menu at rest"
  # The second menu item, then back in the menu with it still chosen, two further down: the help.
  xdotool key --window "$wid" --delay 300 Down Down Return; sleep 3
  measure "score table"
  xdotool key --window "$wid" Return; sleep 2
  xdotool key --window "$wid" --delay 300 Down Down Return; sleep 3
  measure "help"
  xdotool key --window "$wid" Escape; sleep 2
  # Back in the menu with the help chosen, three up: the game. The drawer beside the board slides away over
  # 1000 frames after the game starts.
  xdotool key --window "$wid" --delay 300 Up Up Up Return; sleep 1; pointer 20 20; sleep 30
  until_at_rest
  measure "game at rest"
  other_window "unfocused" +0+0
  other_window "covered" "$((width * 2))x$((height * 2))+0+0"
  xdotool windowactivate "$wid" 2>/dev/null; sleep 2
  # A round of moves from the empty centre cell: the pointer rests on the next cell to click (whose tokens
  # shimmer, as do the frames around them), then clicks it, sliding the tokens into the empty cell.
  (
    end=$(($(date +%s) + seconds + 1))
    while [ "$(date +%s)" -lt $end ]; do
      for cell in "4 1" "7 1" "7 7" "1 7" "1 1" "4 1" "4 4"; do
        set -- $cell
        pointer "$(cell_x "$1")" "$(cell_y "$2")"; sleep 0.4; xdotool click --window "$wid" 1
      done
    done
  ) & clicker=$!
  measure "game in motion"
  kill $clicker 2>/dev/null; wait $clicker 2>/dev/null
  pointer 20 20; xdotool windowminimize "$wid"; sleep 2
  measure "minimised"
  stop_program
}

# Gives another window, placed by the geometry given, the focus and measures the game beside or under it.
other_window() {
  local state=$1 other
  xmessage -geometry "$2" "$state" >/dev/null 2>&1 & other=$!
  sleep 2 # openbox gives the new window the focus
  measure "$state"
  kill "$other" 2>/dev/null; wait "$other" 2>/dev/null
}

measure_peer() {
  program=$1
  launch "$(command -v "$program" || echo "/usr/games/$program")"
  [ -n "$wid" ] || { echo "$program: no window" >&2; stop_program; return; }
  sleep 5; pointer 5 5; sleep 3
  measure "at rest"
  xdotool windowminimize "$wid"; sleep 2
  measure "minimised"
  stop_program
}

# The demonstration for $demo minutes: memory once a minute, to see whether it stays flat.
measure_demo() {
  local folder=$1 minute
  fresh_folders
  cd "$folder" || return
  launch env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}" \
    ${renderer:+GLIMMERFLASK_RENDERER=$renderer} ./glimmerflask
  cd - >/dev/null || return
  [ -n "$wid" ] || { echo "$folder: no window" >&2; stop_program; return; }
  sleep 1; xdotool key --window "$wid" space; sleep 3
  xdotool key --window "$wid" --delay 300 Down Down Down Return
  printf '%-16s %7s %7s\n' "$folder" "PSS MB" "RSS MB"
  for minute in $(seq 0 "$demo"); do
    [ "$minute" = 0 ] || sleep 60
    kill -0 "$pid" 2>/dev/null || { echo "the game ended" >&2; break; }
    awk -v m="minute $minute" -v pss="$(memory_kb Pss)" -v rss="$(memory_kb Rss)" \
      'BEGIN { printf "%-16s %7.1f %7.1f\n", m, pss / 1024, rss / 1024 }'
  done
  stop_program
}

if [ "$demo" != 0 ]; then
  for g in "${games[@]}"; do measure_demo "$g"; done
  exit 0
fi

header() { printf '%-16s %-16s %7s %6s %7s %7s %7s\n' program state "CPU %" fps "PSS MB" "RSS MB" "map ms"; }
header
for round in $(seq "$rounds"); do
  for g in "${games[@]}"; do measure_game "$g"; done
  if [ $peers = 1 ]; then
    for p in "${peer_games[@]}"; do measure_peer "$p"; done
  fi
done
echo
echo "medians over $rounds rounds"
header
awk -F'\t' '
  function median(key, c,   i, j, t, a) {
    for (i = 1; i <= n[key]; i++) a[i] = v[key, i, c]
    for (i = 1; i <= n[key]; i++)
      for (j = i + 1; j <= n[key]; j++)
        if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int((n[key] + 1) / 2)]
  }
  { key = $1 "\t" $2; if (!(key in n)) order[++keys] = key; n[key]++; for (c = 3; c <= 7; c++) v[key, n[key], c] = $c }
  END {
    for (k = 1; k <= keys; k++) {
      split(order[k], name, "\t"); printf "%-16s %-16s", name[1], name[2]
      for (c = 3; c <= 7; c++) printf " %7s", median(order[k], c)
      printf "\n"
    }
  }' "$work/rows"
