#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists where the game plays each of its 14 effects and flags every expected play that no code makes.
# usage: tests/audio/sound_uses.sh   (from anywhere; exits 1 when an expected play is missing)
set -uo pipefail
cd "$(dirname "$0")/../.."

# field of Sounds, its file, the operations expected on it ("-" for a sound no screen plays),
# and the rules event that stands for it when the rules raise it
expected=(
  "glassBreak break.wav SfxPlay -"
  "slide dep4.wav SfxPlay Slide"
  "menuClose ploc.wav SfxPlay -"
  "fusion fusion.wav - -"
  "move3 move3.wav SfxPlay Move3"
  "move4 move4.wav SfxPlay Move4"
  "move5 move5.wav SfxPlay Move5"
  "move6 move6.wav SfxPlay Move6"
  "ping ping.wav SfxPlay -"
  "drawer tiroir.wav SfxSetFrequency,SfxPlay,SfxResetFrequency -"
  "harp harp1.wav SfxPlay Harp"
  "clink1 tinte1.wav SfxPlayMulti -"
  "clink2 tinte2.wav - -"
  "clink3 tinte3.wav SfxPlayMulti Merge"
)

missing=0
for row in "${expected[@]}"; do
  read -r field file ops event <<<"$row"
  echo "== $file (Sounds.$field): expected ${ops}"
  grep -rn --include='*.cpp' "Sounds\.$field\b" src | grep -v "SfxLoad(" | sed 's/^/   /'
  if [ "$event" != "-" ]; then
    grep -rn --include='*.cpp' "RulesPlaySound(.*RuleSound::$event\b\|RuleSound::$event[,}]" src/rules | sed 's/^/   raised: /'
  fi
  [ "$ops" = "-" ] && continue
  for op in ${ops//,/ }; do
    if ! grep -rqn --include='*.cpp' "$op(Sounds\.$field\b" src; then
      echo "   MISSING: $op(Sounds.$field)"
      missing=1
    fi
  done
done
exit $missing
