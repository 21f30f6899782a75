#!/bin/bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The translation catalogues' upkeep. Sourced by the catalogue test for make_template; run as a program it
# writes po/glimmerflask.pot anew from the texts the code marks and merges it into every po/<lang>.po, where
# new texts then wait, untranslated or fuzzy, for a translator (the catalogue test fails until they are done).
# usage: tools/translations.sh
set -euo pipefail

# make_template SOURCE_DIR OUT: the template of every text marked in SOURCE_DIR/src with Tr, TrMark or TrFile,
# and of the desktop entry's and the AppStream metadata's texts in dist/ (their own rules say which).
make_template() {
  local source=$1 out=$2
  (cd "$source" && find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
    xgettext --files-from=- --language=C++ --from-code=UTF-8 -k -kTr -kTrMark -kTrFile:1 \
      --add-comments=Translators: --add-location=file --sort-by-file \
      --package-name=glimmerflask --msgid-bugs-address=glimmerflask@localhost -o "$out.part" &&
    xgettext --from-code=UTF-8 --add-location=file --omit-header -o "$out.dist" \
      dist/glimmerflask.desktop.in dist/glimmerflask.metainfo.xml.in)
  # The template carries the same licence lines as every other source file (the markers keep reuse from
  # reading them as this script's own).
  # REUSE-IgnoreStart
  { printf '# SPDX-FileCopyrightText: 2027 The Glimmerflask developers\n# SPDX-License-Identifier: GPL-3.0-or-later\n'
    cat "$out.part"; echo; cat "$out.dist"; } >"$out"
  # REUSE-IgnoreEnd
  rm -f "$out.part" "$out.dist"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  root=$(cd "$(dirname "$0")/.." && pwd)
  make_template "$root" "$root/po/glimmerflask.pot"
  for po in "$root"/po/*.po; do
    msgmerge --quiet --update --backup=none --add-location=file "$po" "$root/po/glimmerflask.pot"
  done
fi
