#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The fonts no library dependency brings, named by the Debian package:
#   debian_fonts_test.sh SOURCE_DIR
# - every font family the artwork's SVG sources name is installed (fontconfig finds that very family, so the
#   pictures are not drawn with a stand-in) from a package in Build-Depends;
# - every face the game asks fontconfig for at run time resolves to a file of a package in Depends.
set -euo pipefail
source=$1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

field() { # field NAME: the package names of one relation field of debian/control, one a line
  sed -n "/^$1:/,/^[A-Z]/p" "$source/debian/control" | sed "s/^$1://; /^[A-Z]/d" | tr ',|' '\n\n' |
    sed 's/([^)]*)//; s/\[[^]]*\]//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$'
}
owner() { # owner FILE: the Debian package that installed FILE
  dpkg-query -S "$(realpath "$1")" 2>/dev/null | head -1 | cut -d: -f1
}
build_depends=$(field Build-Depends)
depends=$(field Depends)

mapfile -t art_families < <(grep -ho 'font-family="[^"]*"' "$source"/assets/art/*.svg | cut -d'"' -f2 | sort -u)
[ "${#art_families[@]}" -gt 0 ] || fail "no font family found in the artwork's sources"
for family in "${art_families[@]}"; do
  found=$(fc-match -f '%{family[0]}|%{file}' "$family")
  [ "${found%%|*}" = "$family" ] || { fail "the artwork's '$family' is not installed (fontconfig gives '$found')"; continue; }
  package=$(owner "${found#*|}")
  grep -qxF -- "$package" <<<"$build_depends" ||
    fail "the artwork's '$family' comes from '$package', which Build-Depends does not name"
done

mapfile -t faces < <(
  grep -rhoE 'D2Font\("[^"]+"' "$source/src" | cut -d'"' -f2
  sed -n 's/^constexpr const char\* MonospaceFamily = "\(.*\)";$/\1/p' "$source/src/platform/text.cpp"
)
[ "${#faces[@]}" -gt 1 ] || fail "no face found in the game's sources"
for face in $(printf '%s\n' "${faces[@]}" | tr ' ' '_' | sort -fu); do
  face=${face//_/ }
  file=$(fc-match -f '%{file}' "$face")
  package=$(owner "$file")
  grep -qxF -- "$package" <<<"$depends" ||
    fail "the game's face '$face' is drawn from '$file' of '${package:-no package}', which Depends does not name"
done

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the package names its fonts"
