#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed game, as a player's machine would have it:
#   install_test.sh BUILD_DIR SOURCE_DIR INSTALLED_PLAYER
# 1. `cmake --install` into a scratch DESTDIR: every file where the layout puts it, and nothing else.
# 2. The desktop entry and the AppStream metadata pass their validators; every place that states the version
#    states the project's one version.
# 3. The installed executable's options and its one message when its data folder is missing.
# 4. A harness-driven twin of the executable, copied beside it, plays a game that scores with a scratch home:
#    the table lands under that home, a "scores.dat" beside the installed executable is neither read nor
#    touched (only a build folder's is imported), the settings survive a restart, the command line chooses
#    full screen or a window.
# 5. The real executable, with XDG_DATA_HOME absolute, XDG_CONFIG_HOME relative, then with no HOME at all.
# 6. Nothing in the install tree, nor in the folder the game was started from, was written by any of it.
# 7. The real game in a real X window (Xvfb and openbox): its class is the desktop id, which the launcher's
#    StartupWMClass names, and it carries the game's icon. Without a sound device the first start shows the
#    box and the second says it on stderr only.
set -euo pipefail
build=$1 source=$2 player=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_line() { # expect_line TEXT LINE WHAT
  grep -qxF -- "$2" <<<"$1" || fail "$3: no line '$2' in:"$'\n'"$1"
}

id=$(sed -n 's/^set(GLIMMER_APP_ID \(.*\))$/\1/p' "$source/CMakeLists.txt")
version=$(sed -n 's/^project(Glimmerflask VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
[ -n "$id" ] && [ -n "$version" ] || { echo "FAIL: no id or version in CMakeLists.txt" >&2; exit 1; }
mapfile -t assets < <(sed -n '/AssetFiles = {/,/};/p' "$source/src/ui/assets.h" | grep -o '"[^"]*"' | tr -d '"')
[ "${#assets[@]}" -eq 40 ] || fail "the asset list holds ${#assets[@]} names, not 40"

# 1. The layout.
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
expected=$(
  echo "games/glimmerflask"
  for a in "${assets[@]}"; do echo "share/games/glimmerflask/$a"; done
  echo "share/applications/$id.desktop"
  echo "share/metainfo/$id.metainfo.xml"
  echo "share/man/man6/glimmerflask.6"
  echo "share/icons/hicolor/scalable/apps/$id.svg"
  echo "share/icons/hicolor/symbolic/apps/$id-symbolic.svg"
  for side in 16 32 48 64 128 256 512; do echo "share/icons/hicolor/${side}x${side}/apps/$id.png"; done
  for po in "$source"/po/*.po; do echo "share/locale/$(basename "$po" .po)/LC_MESSAGES/glimmerflask.mo"; done
)
installed=$(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$installed" = "$(sort <<<"$expected")" ] ||
  fail "installed files differ from the layout:"$'\n'"$(diff <(sort <<<"$expected") <(echo "$installed"))"
[ -x "$usr/games/glimmerflask" ] || fail "the executable is not executable"
for side in 16 32 48 64 128 256 512; do
  png=$usr/share/icons/hicolor/${side}x${side}/apps/$id.png
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8}')
  [ "$size" = "$side $side" ] || fail "$id.png of ${side}x$side is $size"
done

# 2. Metadata and the one version.
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
# The remarks kept: the id's capital, as in every reverse-DNS id of the GNOME games, and on AppStream before 1.0
# (Debian 12) the <developer> tag it does not know yet, which took the place of <developer_name> in 1.0.
appstreamcli validate --pedantic --no-net "$metainfo" >"$scratch/appstream.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$scratch/appstream.txt")"
grep -E '^[EWIP]: ' "$scratch/appstream.txt" | grep -v "^P: $id:[0-9]*: cid-contains-uppercase-letter" |
  grep -v "^I: $id:[0-9]*: unknown-tag developer$" &&
  fail "appstreamcli validate --pedantic remarks: $(cat "$scratch/appstream.txt")"
# appstream-util (libappstream-glib, no longer developed) predates <branding>, <recommends> and <developer>, and
# its strict mode refuses any tag it does not know: strict on the metadata without those three, the normal check
# on all.
# Debian unstable no longer has it (tools/deps.sh installs it where the release does).
if command -v appstream-util >/dev/null; then
  appstream-util validate --nonet "$metainfo" >"$scratch/appstream-util.txt" 2>&1 ||
    fail "appstream-util validate: $(cat "$scratch/appstream-util.txt")"
  sed -e '/<branding>/,/<\/branding>/d' -e '/<recommends>/,/<\/recommends>/d' -e '/<developer /,/<\/developer>/d' \
    "$metainfo" >"$scratch/older.metainfo.xml"
  appstream-util validate-strict --nonet "$scratch/older.metainfo.xml" >"$scratch/appstream-util.txt" 2>&1 ||
    fail "appstream-util validate-strict: $(cat "$scratch/appstream-util.txt")"
else
  echo "appstream-util is not in this Debian release: its checks are left out"
fi
# The launcher and the metadata in French, merged from po/fr.po.
grep -qx "Name\[fr\]=Glimmerflask" "$desktop" || fail "the launcher has no French name"
grep -qx "Comment\[fr\]=Faites glisser des jetons lumineux .*" "$desktop" || fail "the launcher has no French comment"
grep -q '<p xml:lang="fr">Un jeu de réflexion dans ' "$metainfo" || fail "the metadata has no French description"
grep -q '<summary xml:lang="fr">' "$metainfo" || fail "the metadata has no French summary"
grep -qx "StartupWMClass=$id" "$desktop" || fail "the launcher's StartupWMClass is not $id"
grep -q "^Icon=$id$" "$usr/share/applications/$id.desktop" || fail "the desktop entry's icon is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata does not launch $id.desktop"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata's release is not $version"
grep -q "^\.TH GLIMMERFLASK 6 .*\"Glimmerflask $version\"" "$usr/share/man/man6/glimmerflask.6" ||
  fail "the man page's version is not $version"
head -1 "$source/debian/changelog" | grep -q "^glimmerflask ($version) " ||
  fail "debian/changelog does not start with version $version"

# 3. The installed executable's command line.
game=$usr/games/glimmerflask
out=$("$game" --version) || fail "--version failed"
[ "$(head -1 <<<"$out")" = "glimmerflask $version" ] || fail "--version says '$out'"
grep -q "GPL-3.0-or-later" <<<"$out" && grep -q "CC-BY-SA-4.0" <<<"$out" || fail "--version names no licence: $out"
out=$("$game" --help) || fail "--help failed"
for option in --fullscreen --window --help --version; do
  grep -q -- "$option" <<<"$out" || fail "--help does not name $option"
done
[ "$("$game" -h)" = "$out" ] || fail "-h is not --help"
status=0
"$game" --bogus >"$scratch/out.txt" 2>"$scratch/err.txt" || status=$?
[ "$status" = 2 ] || fail "an unknown option exits with $status, not 2"
[ ! -s "$scratch/out.txt" ] || fail "an unknown option writes to stdout"
grep -q "^Usage: glimmerflask" "$scratch/err.txt" || fail "an unknown option prints no usage on stderr"

real_usr=$(realpath "$usr")
mv "$usr/share/games/glimmerflask" "$scratch/data-aside"
status=0
HOME=$scratch/nohome "$game" >"$scratch/out.txt" 2>"$scratch/err.txt" || status=$?
LC_ALL='' LC_MESSAGES='' LANGUAGE='' LANG=fr_FR.UTF-8 HOME=$scratch/nohome "$game" >/dev/null 2>"$scratch/err-fr.txt" || true
mv "$scratch/data-aside" "$usr/share/games/glimmerflask"
grep -q "Glimmerflask ne trouve pas ses images et ses sons" "$scratch/err-fr.txt" ||
  fail "the installed game finds no French catalogue under share/locale: $(cat "$scratch/err-fr.txt")"
[ "$status" = 1 ] || fail "a missing data folder exits with $status, not 1"
grep -qF "$real_usr/games/" "$scratch/err.txt" && grep -qF "$real_usr/share/games/glimmerflask/" "$scratch/err.txt" ||
  fail "the missing data folder's message names not both folders: $(cat "$scratch/err.txt")"
[ "$(grep -c "cannot find its pictures" "$scratch/err.txt")" = 1 ] || fail "not one message for the missing data"
[ ! -e "$scratch/nohome" ] || fail "a run without its data made the player's folders"

# 4. The twin beside the executable plays; a table beside it, as older builds left one, stays unread.
cp "$player" "$usr/games/installed_player"
legacy_record() { # name score date: one 44-byte record
  printf '%-20s' "$1"
  printf "\\x$(printf %02x "$2")\\x00\\x00\\x00"
  printf '%-20s' "$3"
}
{
  legacy_record Legacy 7 "2020-01-01 00:00:00"
  for _ in $(seq 19); do legacy_record "--------------------" 0 "BIG BANG TIME"; done
} >"$usr/games/scores.dat"
cp "$usr/games/scores.dat" "$scratch/legacy.dat"
[ "$(stat -c %s "$scratch/legacy.dat")" = 880 ] || fail "the legacy table made here is not 880 bytes"

snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | sort); }
snapshot >"$scratch/tree-before.txt"
start=$scratch/start
mkdir "$start"
home=$scratch/home
mkdir "$home"
play() { # play MODE [game options]: the twin run from an empty folder with the scratch home
  (cd "$start" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$usr/games/installed_player" "$@")
}

out=$(play play) || fail "the scoring game's run failed"
expect_line "$out" "start music=on sound=on size=1280x720 fullscreen=off" "first start"
expect_line "$out" "finished" "the scoring game's script"
score=$(sed -n 's/^scored \([0-9]*\)$/\1/p' <<<"$out")
[ -n "$score" ] && [ "$score" -gt 0 ] || fail "the game did not score: $out"
first="Installed $score" second="-------------------- 0"
expect_line "$out" "place 1 $first" "the new score, alone in a fresh table"
expect_line "$out" "place 2 $second" "the table beside the installed executable is not imported"
grep -q "^box " <<<"$out" && fail "message boxes in a good run: $out"
scores=$home/.local/share/glimmerflask/scores.dat
settings=$home/.config/glimmerflask/settings.ini
[ "$(stat -c %s "$scores" 2>/dev/null)" = 880 ] || fail "no 880-byte table under the home's data folder"
name_at() { tail -c +"$((($1 - 1) * 44 + 1))" "$scores" | head -c 20 | tr -s ' '; }
[ "$(name_at 1)" = "Installed " ] && [ "$(name_at 2)" = "${second% *}" ] ||
  fail "the saved table does not hold the new score alone"
for line in music=off sound=on fullscreen=off width=1000 height=600; do
  grep -qx "$line" "$settings" || fail "settings.ini lacks '$line': $(cat "$settings")"
done
for folder in "$home/.local" "$home/.local/share" "$home/.local/share/glimmerflask" "$home/.config" \
  "$home/.config/glimmerflask"; do
  [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder was made with mode $(stat -c %a "$folder")"
done
cmp -s "$usr/games/scores.dat" "$scratch/legacy.dat" || fail "the legacy table was changed"

out=$(play look) || fail "the second run failed"
expect_line "$out" "start music=off sound=on size=1000x600 fullscreen=off" "settings after a restart"
expect_line "$out" "finished" "the second run's script"
expect_line "$out" "place 1 $first" "the table after a restart"
expect_line "$out" "place 2 $second" "the table after a restart"

out=$(play look --fullscreen) || fail "the --fullscreen run failed"
expect_line "$out" "start music=off sound=on size=1920x1080 fullscreen=on" "--fullscreen"
expect_line "$out" "finished" "the --fullscreen run's script"
grep -qx "fullscreen=on" "$settings" || fail "full screen as left is not kept"
out=$(play look --window) || fail "the --window run failed"
expect_line "$out" "start music=off sound=on size=1000x600 fullscreen=off" "--window"
out=$(play look) || fail "the run after --window failed"
expect_line "$out" "start music=off sound=on size=1000x600 fullscreen=off" "the window as left"

# 5. The real executable, ended by SIGTERM as a session's end would. A signal that comes before the game
# has started its event loop ends it at once (status 143): then it is started again and given longer.
run_real() { # run_real ENV-ASSIGNMENTS...: runs the installed game until SIGTERM; its status in $status
  local wait=2
  for _ in 1 2 3 4 5; do
    (cd "$start" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u HOME "$@" "$game" \
      >"$scratch/out.txt" 2>"$scratch/err.txt") &
    local pid=$!
    sleep "$wait"
    kill -TERM "$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
    [ "$status" != 143 ] && return
    wait=$((wait * 2))
  done
}
xdg_data=$scratch/xdg-data
home2=$scratch/home2
mkdir "$home2"
run_real HOME="$home2" XDG_DATA_HOME="$xdg_data" XDG_CONFIG_HOME=relative-config
[ "$status" = 0 ] || fail "the real game ended with $status: $(cat "$scratch/err.txt")"
[ "$(stat -c %s "$xdg_data/glimmerflask/scores.dat" 2>/dev/null)" = 880 ] || fail "no table in XDG_DATA_HOME"
grep -q Legacy "$xdg_data/glimmerflask/scores.dat" && fail "the installed game imported the table beside it"
[ -f "$home2/.config/glimmerflask/settings.ini" ] || fail "a relative XDG_CONFIG_HOME was not ignored"
[ ! -e "$home2/.local" ] || fail "an absolute XDG_DATA_HOME was not used"

run_real
[ "$status" = 0 ] || fail "without HOME the game ended with $status: $(cat "$scratch/err.txt")"
[ "$(grep -c "high scores" "$scratch/err.txt")" = 1 ] ||
  fail "without HOME the game does not say once where the scores cannot be kept: $(cat "$scratch/err.txt")"

# 7. In a real X window. The X server picks a free display itself.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$scratch/display")"
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
trap 'kill $openbox $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
clients() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true; }
x_home=$scratch/x-home
mkdir "$x_home"
in_x() { # in_x READY ENV-ASSIGNMENTS...: the installed game under X until the command READY succeeds (20 s at
  # most) and 2 s more; the windows then shown are in $windows (checked by $window_check), its stderr in
  # x-err.txt
  local ready=$1
  shift
  (cd "$start" && exec env -u SDL_VIDEODRIVER -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$x_home" "$@" "$game" \
    >/dev/null 2>"$scratch/x-err.txt") &
  local pid=$!
  for _ in $(seq 200); do "$ready" && break; sleep 0.1; done
  sleep 2
  windows=$(clients)
  [ -z "$window_check" ] || "$window_check"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
}
a_window() { [ -n "$(clients)" ]; }
two_windows() { [ "$(clients | wc -l)" -ge 2 ]; }
said_no_device() { grep -q "glimmerflask: No sound device was found" "$scratch/x-err.txt"; }
check_identity() {
  # The game's window is the largest one: at the first start without a sound device a box shows beside it.
  local w="" c area largest=0
  for c in $windows; do
    area=$(xwininfo -id "$c" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w * h }')
    [ "${area:-0}" -gt "$largest" ] && { largest=$area; w=$c; }
  done
  [ -n "$w" ] || { fail "the game showed no window under X"; return; }
  local class
  class=$(xprop -id "$w" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] || fail "the window's class is not $id: $class"
  [ "$(sed -n 's/^StartupWMClass=//p' "$desktop")" = "$id" ] || fail "StartupWMClass differs from the class"
  # The icon is set just after the window shows: a loaded machine may take a while longer.
  local icon=no
  for _ in $(seq 50); do
    xprop -id "$w" _NET_WM_ICON | grep -q "Icon (128 x 128)" && { icon=yes; break; }
    sleep 0.1
  done
  [ "$icon" = yes ] || fail "the window carries no 128-pixel icon"
  # Most of the icon's tile is opaque: a picture was loaded, not an empty one.
  local opaque
  opaque=$(xprop -id "$w" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | cut -d= -f2 | tr ',' '\n' | tail -n +3 |
    awk '$1 >= 2147483648 { n++ } END { print n + 0 }')
  [ "$opaque" -gt $((128 * 128 / 2)) ] || fail "the window's icon is mostly transparent ($opaque opaque pixels)"
}
window_check=check_identity
in_x a_window ALSOFT_DRIVERS=null
# No sound device (OpenAL offered no back end): the first start shows the box beside the game's window, and
# remembers that the player was told; the second start shows the game's window alone and says it on stderr.
window_check=""
in_x two_windows ALSOFT_DRIVERS=none
[ "$(wc -l <<<"$windows")" = 2 ] || fail "the first start without a sound device showed no box: $windows"
grep -qx "no_sound_device_told=on" "$x_home/.config/glimmerflask/settings.ini" ||
  fail "the notice is not remembered: $(cat "$x_home/.config/glimmerflask/settings.ini")"
in_x said_no_device ALSOFT_DRIVERS=none
[ "$(wc -l <<<"$windows")" = 1 ] || fail "the second start without a sound device showed a box again: $windows"
said_no_device ||
  fail "the second start without a sound device does not say it on stderr: $(cat "$scratch/x-err.txt")"

# 6. Nothing written where the game lives or was started from.
snapshot >"$scratch/tree-after.txt"
diff "$scratch/tree-before.txt" "$scratch/tree-after.txt" >/dev/null ||
  fail "the install tree changed:"$'\n'"$(diff "$scratch/tree-before.txt" "$scratch/tree-after.txt")"
[ -z "$(ls -A "$start")" ] || fail "files written in the folder the game started from: $(ls -A "$start")"

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "install test passed"
