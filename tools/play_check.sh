#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built Debian packages and plays the installed game as a new player would, on the system it runs
# on (tools/release_check.sh --play runs it inside a release's chroot): under Xvfb with the openbox window
# manager, LANG=C.UTF-8 and a home of its own, the title, the menu, a game started with Ctrl+N, a move made
# with the arrows and Enter, the help (F1) and the question that Ctrl+Q asks, each saved as a screenshot for a person to look at; then, with
# --wayland, the game under weston's headless back end with only WAYLAND_DISPLAY set, at scale 2, and under
# weston's X11 back end in an Xvfb of its own, where keys sent to weston's window reach the game.
#   tools/play_check.sh [--wayland] DEB_DIR SHOT_DIR      (as root, or with sudo)
# Fails when a package does not install, the window does not appear, its class is not the desktop id, or the
# game dies before the end.
set -euo pipefail
wayland=no
[ "${1:-}" = --wayland ] && { wayland=yes; shift; }
debs=$(realpath "${1:?usage: tools/play_check.sh [--wayland] DEB_DIR SHOT_DIR}")
shots=$(realpath -m "${2:?usage: tools/play_check.sh [--wayland] DEB_DIR SHOT_DIR}")
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/deps.sh"
id=$(sed -n 's/^set(GLIMMER_APP_ID \(.*\))$/\1/p' "$here/CMakeLists.txt")
extra=()
[ "$wayland" = yes ] && extra=(weston)
need_packages xvfb xdotool x11-apps x11-utils netpbm openbox "${extra[@]}" >/dev/null
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --reinstall --no-install-recommends \
  "$debs"/glimmerflask_*.deb "$debs"/glimmerflask-data_*.deb >/dev/null
echo "installed: $(dpkg-query -W -f '${Package} ${Version}, ' glimmerflask glimmerflask-data)"
mkdir -p "$shots"
work=$(mktemp -d)
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

# The installed game, as the desktop entry starts it, in a clean environment of its own.
start_game() { # NAME=VALUE... for the environment
  mkdir -p "$work/home"
  env -i HOME="$work/home" PATH=/usr/games:/usr/bin:/bin LANG=C.UTF-8 ALSOFT_DRIVERS=null "$@" \
    glimmerflask >"$work/game.log" 2>&1 &
  game=$!
  pids+=("$game")
}
alive() { kill -0 "$game" 2>/dev/null || { echo "the game died:"; tail -n 20 "$work/game.log"; exit 1; }; }

# ---- X11: Xvfb and openbox ----
export DISPLAY=:${PLAY_DISPLAY:-57}
Xvfb "$DISPLAY" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
start_game DISPLAY="$DISPLAY"
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Glimmerflask$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the game's window did not appear"; tail -n 20 "$work/game.log"; exit 1; }
class=$(xprop -id "$window" WM_CLASS)
echo "window $window: $class"
[ "$class" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] || { echo "the window's class is not $id"; exit 1; }
shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$1.png"; echo "saved $shots/$1.png"; }
key() { xdotool key --window "$window" "$@"; }
sleep 3
shot x11-title
key Return
sleep 3
shot x11-menu
alive
key ctrl+n
sleep 3
shot x11-game
key Right Right Return
sleep 2
shot x11-move
key F1
sleep 3
shot x11-help
alive
key Escape
sleep 1
key ctrl+q
sleep 2
shot x11-quit
key Left Return
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && { echo "the game did not quit at Ctrl+Q and Yes"; exit 1; }
echo "X11: the game played and quit"
[ "$wayland" = yes ] || exit 0

# ---- Wayland: weston's headless back end, scale 2, the game started with only WAYLAND_DISPLAY set ----
# weston-screenshooter takes a screenshot through weston's capture protocol, offered with --debug only.
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
weston --backend=headless --renderer=pixman --width=1280 --height=720 --scale=2 --socket=play-wayland \
  --idle-time=0 --debug --log="$work/weston.log" &
pids+=($!)
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/play-wayland" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/play-wayland" ] || { echo "weston did not start"; tail -n 20 "$work/weston.log"; exit 1; }
start_game XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY=play-wayland
wayland_shot() {
  local taken
  (cd "$work" && WAYLAND_DISPLAY=play-wayland weston-screenshooter >/dev/null 2>&1) || true
  taken=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n 1) || true
  [ -n "$taken" ] || { echo "weston-screenshooter took no screenshot"; exit 1; }
  mv "$taken" "$shots/$1.png"
  echo "saved $shots/$1.png"
}
sleep 3
alive
wayland_shot wayland-title
sleep 6
alive
wayland_shot wayland-menu
echo "Wayland: the game drew its title and its menu"
kill "$game" 2>/dev/null || true

# ---- Wayland with keys: weston's X11 back end in an Xvfb of its own, so that keys sent to weston's window
# reach the game, still with only WAYLAND_DISPLAY set, at scale 2 ----
export DISPLAY=:$((${DISPLAY#:} + 1))
Xvfb "$DISPLAY" -screen 0 2560x1440x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
weston --backend=x11 --renderer=pixman --width=2560 --height=1440 --scale=2 --socket=play-wayland-keys \
  --idle-time=0 --log="$work/weston-keys.log" &
pids+=($!)
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/play-wayland-keys" ] && break; sleep 0.1; done
compositor=$(xdotool search --class weston 2>/dev/null | head -n 1) || true
[ -n "$compositor" ] || { echo "weston's X11 window did not appear"; tail -n 20 "$work/weston-keys.log"; exit 1; }
start_game XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY=play-wayland-keys
window=$compositor
sleep 3
shot wayland-keys-title
xdotool mousemove --window "$window" 1280 1300
key Return
sleep 3
shot wayland-keys-menu
key ctrl+n
sleep 3
shot wayland-keys-game
alive
echo "Wayland: Return and Ctrl+N reached the game through weston"
