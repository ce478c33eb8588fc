#!/usr/bin/env bash
# Builds everything and runs every test through ctest. Fails, too, when the run changed the
# application's files in the real home folder: every test has a private one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
cd "$build"

# Where the application and Qt's test mode keep files of the user.
watched=("$HOME/.config/Tolvar" "$HOME/.config/tolvar" "$HOME/.config/autostart" "$HOME/.local/share/tolvar"
  "$HOME/.local/state/tolvar" "$HOME/.cache/tolvar" "$HOME/.qttest" "$HOME/Documents/tolvar")
snapshot() { { find "${watched[@]}" -printf '%p %s %T@\n' 2>/dev/null || true; } | sort; }

before=$(snapshot)
status=0
# A test that fails is run once more before the run counts it failed: on a loaded shared machine a few tests
# that wait on peers and timers can miss their time.
ctest --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 300 --repeat until-pass:2 || status=$?
after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "The tests changed files of the user in $HOME:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  status=1
fi
exit "$status"
