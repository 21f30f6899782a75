#!/bin/bash
# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The headers for tests and benchmarks only (the drawing and text probes, the runtime's headless twin) are
# included by no file of the game: in src/ only by the platform's .cpp files (its own or those of a folder
# of it) that define their calls, never
# by a header that would hand them on.
# usage: probe_headers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
probes='#include "platform/(draw_probe|text_probe|runtime_headless)\.h"'
outside=$(grep -rlE "$probes" src | grep -vE '^src/platform/([a-z_]+/)?[a-z_]+\.cpp$' || true)
if [ -n "$outside" ]; then
  echo "FAIL: included outside the platform's .cpp files:"
  echo "$outside"
  exit 1
fi
for probe in draw_probe text_probe runtime_headless; do
  grep -rqE "#include \"platform/$probe\.h\"" tests || { echo "FAIL: no test includes $probe.h"; exit 1; }
done
echo "the probe headers are the tests' and benchmarks' only"
