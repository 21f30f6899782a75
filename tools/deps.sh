# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by run.sh and test.sh: installs the Debian packages that are missing, with sudo when not root.
# usage: need_packages pkg...
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# The one place where a package's name differs between the Debian releases in support (12, 13, unstable).
# Liberation 2 is "fonts-liberation2" on Debian 12, whose "fonts-liberation" is still version 1; from 13 on
# "fonts-liberation" is version 2 and "fonts-liberation2" only a transitional name for it.
debian_release_major() { # 12, 13, ... ; a large number for testing and unstable ("forky/sid")
  local version
  version=$(cat /etc/debian_version 2>/dev/null || echo 0)
  case $version in
    [0-9]*) echo "${version%%.*}" ;;
    *) echo 99 ;;
  esac
}
if [ "$(debian_release_major)" -ge 13 ]; then
  LIBERATION_FONTS=fonts-liberation
else
  LIBERATION_FONTS=fonts-liberation2
fi
# appstream-util (libappstream-glib, no longer developed) is in Debian 12 and 13, not in unstable.
APPSTREAM_UTIL=()
[ "$(debian_release_major)" -le 13 ] && APPSTREAM_UTIL=(appstream-util)

# What building and running the game needs.
GAME_PACKAGES=(g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libopenal-dev libmpg123-dev libx11-dev
  libmp3lame-dev librsvg2-bin "$LIBERATION_FONTS" fonts-dejavu-core gettext)

# What the tests, the benchmarks and the fuzzers need on top; the validators of the desktop entry and the
# AppStream metadata for the install test; what building and checking the Debian package needs.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev clang libclang-rt-dev sox
  alsa-utils desktop-file-utils appstream dpkg-dev build-essential debhelper lintian fontconfig xvfb
  "${APPSTREAM_UTIL[@]}" reuse openbox x11-utils xauth locales)
