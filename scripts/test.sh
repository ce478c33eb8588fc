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
failed_tests() { sed -n 's/^[0-9]*:\(.*\)$/\1/p' Testing/Temporary/LastTestsFailed.log 2>/dev/null || true; }

jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
before=$(snapshot)
status=0
# A test that fails runs once more before the run counts it failed; one that passes only then is named at the end
# (and in tests-retried.txt): it is unsteady, a fault to mend.
rm -f Testing/Temporary/LastTestsFailed.log tests-retried.txt
if ! ctest --output-on-failure -j "$jobs" --timeout 300; then
  first=$(failed_tests)
  if [ -z "$first" ]; then
    status=1
  else
    echo "Running the failed tests once more:" $first
    ctest --output-on-failure -j "$jobs" --timeout 300 --rerun-failed || status=$?
    still=$(failed_tests)
    [ "$status" -eq 0 ] && still=""
    comm -23 <(tr ' ' '\n' <<<"$first" | sort -u) <(tr ' ' '\n' <<<"$still" | sort -u) >tests-retried.txt
  fi
fi
after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "The tests changed files of the user in $HOME:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  status=1
fi
if [ -s tests-retried.txt ]; then
  echo "Tests that passed only on their retry (unsteady): $(tr '\n' ' ' <tests-retried.txt)"
else
  echo "Tests that passed only on their retry: none"
fi
exit "$status"
