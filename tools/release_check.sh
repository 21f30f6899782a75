#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves that a clean clone builds and passes ./test.sh on a Debian release, as a new user would:
#   tools/release_check.sh RELEASE [--play] [--wayland] [--clang N]... [--clang-build N]...
#   (as root; RELEASE: bookworm, trixie, sid, ...)
# The first run makes a minimal debootstrap chroot of RELEASE and keeps it as the release's base; every run
# works in a fresh copy of that base (so the packages ./test.sh installs are installed anew each time, from a
# kept cache of downloaded .deb files), clones the committed HEAD of this repository into it, runs ./test.sh
# there as root under the release's own toolchain and libraries, and prints the summary. The exit status is
# ./test.sh's. GLIMMER_RELEASE_CACHE chooses the cache folder, GLIMMER_MIRROR the Debian mirror.
# With options, the run does what they name instead of ./test.sh, in this order:
#   --play          builds the Debian package, installs it and plays the installed game under Xvfb and openbox
#                   with LANG=C.UTF-8 (tools/play_check.sh); the screenshots go to CACHE/RELEASE-shots
#   --wayland       with --play: the game under weston's headless back end too, at scale 2
#   --clang N       builds with clang N as the compiler, warning-free, and runs the tests (tools/clang_check.sh)
#   --clang-build N only builds with clang N, warning-free
set -euo pipefail
usage="usage: tools/release_check.sh RELEASE [--play] [--wayland] [--clang N]... [--clang-build N]..."
release=${1:?$usage}
shift
label=${*:-./test.sh}
steps=()
play=""
while [ $# -gt 0 ]; do
  case $1 in
    --play) play=play ;;
    --wayland) play=wayland ;;
    --clang) steps+=("tools/clang_check.sh ${2:?$usage}"); shift ;;
    --clang-build) steps+=("tools/clang_check.sh --build-only ${2:?$usage}"); shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
# The package is built as ./test.sh builds it, with what building it needs installed first.
package='source tools/deps.sh && need_packages "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}" && tools/build_deb.sh build/deb >/dev/null'
case $play in
  play) steps=("$package && tools/play_check.sh build/deb /root/shots" "${steps[@]}") ;;
  wayland) steps=("$package && tools/play_check.sh --wayland build/deb /root/shots" "${steps[@]}") ;;
esac
[ ${#steps[@]} -gt 0 ] || steps=(./test.sh)
[ "$(id -u)" = 0 ] || { echo "release_check.sh: run as root (debootstrap and chroot need it)" >&2; exit 2; }
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
cache=${GLIMMER_RELEASE_CACHE:-/var/cache/glimmerflask-release}
mirror=${GLIMMER_MIRROR:-http://deb.debian.org/debian}
base=$cache/$release-base
root=$cache/$release-check
archives=$cache/$release-archives
log=$cache/$release-check.log

source "$repo/tools/deps.sh"
need_packages debootstrap git

make_base() {
  [ -d "$base" ] && return 0
  echo "== making the $release chroot in $base (once)"
  rm -rf "$base.partial"
  debootstrap --variant=minbase --include=git,ca-certificates "$release" "$base.partial" "$mirror"
  # An unstable archive between two updates of its Release file may be past that file's Valid-Until.
  echo 'Acquire::Check-Valid-Until "false";' >"$base.partial/etc/apt/apt.conf.d/99release-check"
  mv "$base.partial" "$base"
}

# The commands run inside the chroot, in a mount namespace of their own, so that nothing stays mounted
# when the run ends, however it ends.
inside() {
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t sysfs sysfs "$root/sys"
  mount -t tmpfs tmpfs "$root/tmp"
  mount --bind "$archives" "$root/var/cache/apt/archives"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    STEPS="$STEPS" bash -c 'cd /root/glimmerflask && status=0
      while IFS= read -r step; do
        echo "== $step"
        bash -c "$step" </dev/null || { status=$?; echo "== $step: failed with status $status"; }
      done <<<"$STEPS"
      echo "== versions: $(dpkg-query -W -f "\${Package} \${Version}, " libc6 g++ libsdl2-2.0-0 libsdl2-dev libopenal1)"
      exit $status'
}

make_base
echo "== a fresh copy of the $release chroot"
rm -rf "$root"
cp -a --reflink=auto "$base" "$root"
mkdir -p "$archives"
git clone --quiet --no-hardlinks "$repo" "$root/root/glimmerflask"
echo "== $label in $release at $(git -C "$root/root/glimmerflask" log -1 --format='%h %s')"
started=$(date +%s)
status=0
export -f inside
STEPS=$(printf '%s\n' "${steps[@]}")
export root archives STEPS
unshare --mount --propagation private bash -c inside >"$log" 2>&1 || status=$?
minutes=$(((($(date +%s) - started) + 30) / 60))

echo "== summary for $release (the whole output: $log)"
grep -E 'tests passed, [0-9]+ tests failed out of|^== versions|^clang .*: build status|^installed: |^window |^X11: |^Wayland: |: failed with status' "$log" || true
if [ -d "$root/root/shots" ]; then
  rm -rf "$cache/$release-shots"
  cp -r "$root/root/shots" "$cache/$release-shots"
  echo "== screenshots: $(ls "$cache/$release-shots" | tr '\n' ' ')in $cache/$release-shots"
fi
sed -n '/^The following tests FAILED:/,/^[^[:space:]]/p' "$log" | grep '^[[:space:]]' || true
grep -E '^[EW]: glimmerflask' "$log" || true
# What stopped a run that failed after its tests (the fuzzers, the package build): its last lines.
[ "$status" = 0 ] || grep -v '^== versions' "$log" | tail -n 3
echo "$release: $label ended with status $status after $minutes min"
exit "$status"
