#!/usr/bin/env bash
# Lints the QML of the views and of the Qt Quick tests with the project's modules known; any warning fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_BUILD_DIR:-$root/build}
# A delayed call in the views is bound to its owner (Utils.callLater(owner, fn)): Qt.callLater's call still runs
# once the item whose function it is was released by its view, without its context.
if grep -rnE --include='*.qml' --include='*.js' 'Qt\.callLater[[:space:]]*\(|callLater\([[:space:]]*(\(|[A-Za-z_$][A-Za-z0-9_.$]*[[:space:]]*\))' \
    "$root/view"; then
    echo "lint-qml: a delayed call in view/ names its owner first: Utils.callLater(owner, fn)" >&2
    exit 1
fi
"$root/scripts/build.sh"
cmake --build "$build" --target all_qmllint
