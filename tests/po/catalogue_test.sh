#!/bin/bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks of the translation catalogues, one per call:
#   complete LANG   po/LANG.po has every text translated, none fuzzy, and passes msgfmt's format checks
#   template        po/glimmerflask.pot holds exactly the texts that the code marks (run tools/translations.sh)
#   matches LANG    po/LANG.po translates exactly the template's texts, no more, no fewer
#   utf8 LANG       the catalogue says it is UTF-8 and every text of it is (the game reads catalogues in UTF-8
#                   only); LANG may name a catalogue of the tests, tests/po/LANG.po
#   files LANG      every text that names a file (TrFile) has the "{file}" placeholder in its translation
# usage: catalogue_test.sh SOURCE_DIR CHECK [LANG]
set -euo pipefail
source_dir=$1 check=$2 lang=${3:-}
po=$source_dir/po/$lang.po
[ -f "$po" ] || po=$source_dir/tests/po/$lang.po
pot=$source_dir/po/glimmerflask.pot
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The sorted message ids of a catalogue, one a line with its escapes kept.
ids() { msgcat --no-wrap --sort-output "$1" | sed -n 's/^msgid //p'; }

fail() { echo "FAIL: $*"; exit 1; }

case $check in
complete)
  statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1) || fail "msgfmt --check: $statistics"
  echo "$statistics"
  if grep -Eq 'untranslated|fuzzy' <<<"$statistics"; then fail "$lang.po is not complete"; fi
  ;;
template)
  source "$source_dir/tools/translations.sh"
  make_template "$source_dir" "$scratch/code.pot" 2>/dev/null
  diff <(ids "$pot") <(ids "$scratch/code.pot") ||
    fail "po/glimmerflask.pot differs from the texts the code marks ('<' only in the template, '>' only in the code): run tools/translations.sh"
  ;;
matches)
  diff <(ids "$pot") <(ids "$po") || fail "$lang.po and the template differ ('<' only in the template)"
  ;;
utf8)
  grep -q '^"Content-Type: text/plain; charset=UTF-8\\n"$' "$po" || fail "$lang.po does not say charset=UTF-8"
  iconv -f UTF-8 -t UTF-8 "$po" >/dev/null || fail "$lang.po has bytes that are not UTF-8"
  ;;
files)
  (cd "$source_dir" && find src -name '*.cpp' | LC_ALL=C sort |
    xgettext --files-from=- --language=C++ -k -kTrFile:1 -o "$scratch/files.pot" 2>/dev/null)
  [ -s "$scratch/files.pot" ] || fail "no text of the code names a file"
  msgmerge --quiet --no-fuzzy-matching -o "$scratch/files.po" "$po" "$scratch/files.pot"
  # The entries whose translation lacks the placeholder, header left out.
  msggrep --invert-match --msgstr -F -e '{file}' "$scratch/files.po" | msgattrib --no-obsolete |
    sed -n 's/^msgid //p' | grep -v '^""$' > "$scratch/lacking" || true
  if [ -s "$scratch/lacking" ]; then fail "translations without {file} for: $(cat "$scratch/lacking")"; fi
  echo "every file message of $lang.po names its file"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
