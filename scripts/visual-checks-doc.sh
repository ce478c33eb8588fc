#!/usr/bin/env bash
# Writes the list of pages and scenarios of docs/visual-checks.md from `tolvar_visualcheck --list`; with --check,
# only fails when the file differs from it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_BUILD_DIR:-$root/build}
doc="$root/docs/visual-checks.md"
marker='<!-- Printed by'
tool=${TOLVAR_VISUALCHECK:-$build/tests/tolvar_visualcheck}
wanted=$({ sed "/^$marker/q" "$doc"; echo; QT_QPA_PLATFORM=offscreen "$tool" --list; })
if [ "${1:-}" = "--check" ]; then
  if [ "$wanted" != "$(cat "$doc")" ]; then
    echo "docs/visual-checks.md lists other pages or scenarios than tolvar_visualcheck --list:" >&2
    diff <(echo "$wanted") "$doc" >&2 || true
    echo "run: bash scripts/visual-checks-doc.sh" >&2
    exit 1
  fi
  exit 0
fi
printf '%s\n' "$wanted" >"$doc"
