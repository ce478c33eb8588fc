#!/usr/bin/env bash
# Lints the QML of the views and of the Qt Quick tests with the project's modules known; any warning fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
cmake --build "$build" --target all_qmllint
