#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package the Debian way from a clean copy of the committed sources (dpkg-buildpackage writes
# beside the source tree, so the copy keeps the repository's parent folder clean), checks that the build
# dependencies declared in debian/control are installed, and runs lintian on the result: any error or
# warning fails. Both packages, the game (glimmerflask) and its data (glimmerflask-data), carry the licences
# where Debian keeps them, usr/share/doc/PACKAGE/copyright.
#   tools/build_deb.sh [OUT_DIR]      (default build/deb; the .deb, the .changes and lintian.txt go there)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/deb}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/glimmerflask" "$out"
git ls-files -z | xargs -0 cp --parents -t "$work/glimmerflask"
cd "$work/glimmerflask"
dpkg-checkbuilddeps
DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }
cd "$work"
cp ./*.deb ./*.changes ./*.buildinfo "$out/"
lintian --info --display-info --pedantic ./*.changes >"$out/lintian.txt" 2>&1 || true
cat "$out/lintian.txt"
if grep -q '^[EW]: ' "$out/lintian.txt"; then
  echo "lintian reports errors or warnings" >&2
  exit 1
fi
for package in glimmerflask glimmerflask-data; do
  deb=$(ls ./"${package}"_*.deb)
  copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/doc/$package/copyright") ||
    { echo "$deb has no usr/share/doc/$package/copyright" >&2; exit 1; }
  grep -q "^License: GPL-3+" <<<"$copyright" || { echo "$deb's copyright names no licence" >&2; exit 1; }
done
ls "$out"/*.deb
