#!/usr/bin/env bash
# Builds everything and runs every test through ctest. Fails, too, when the run changed the
# application's files in the real home folder: every test has a private one.
#   --under-load   keeps every core busy with stress-ng while the tests run (the build runs before it), the way a
#                  developer's two-core machine meets the run: a test that fails its first run there is unsteady.
# CTEST_PARALLEL_LEVEL sets the tests run at once (the number of processors by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_BUILD_DIR:-$root/build}
under_load=0
for arg in "$@"; do
  case $arg in
    --under-load) under_load=1 ;;
    *) echo "usage: $0 [--under-load]" >&2; exit 2 ;;
  esac
done
building=$SECONDS
"$root/scripts/build.sh"
echo "Build: $((SECONDS - building)) s"
cd "$build"

# Where the application and Qt's test mode keep files of the user.
watched=("$HOME/.config/Tolvar" "$HOME/.config/tolvar" "$HOME/.config/autostart" "$HOME/.local/share/tolvar"
  "$HOME/.local/state/tolvar" "$HOME/.cache/tolvar" "$HOME/.qttest" "$HOME/Documents/tolvar")
snapshot() { { find "${watched[@]}" -printf '%p %s %T@\n' 2>/dev/null || true; } | sort; }
failed_tests() { sed -n 's/^[0-9]*:\(.*\)$/\1/p' Testing/Temporary/LastTestsFailed.log 2>/dev/null || true; }

load=""
stop_load() {
  if [ -n "$load" ]; then
    kill -- "-$load" 2>/dev/null || true
    wait "$load" 2>/dev/null || true
    load=""
  fi
}
trap stop_load EXIT
if [ "$under_load" -eq 1 ]; then
  command -v stress-ng >/dev/null || { echo "stress-ng is not installed (scripts/install-deps.sh)" >&2; exit 1; }
  # A processor-bound worker on every core, in a process group of its own that ends with the run.
  setsid stress-ng --cpu "$(nproc)" --cpu-method matrixprod --timeout 0 --quiet &
  load=$!
  echo "Under load: stress-ng keeps $(nproc) cores busy (process group $load)"
fi

# Tests wait about half their time (a server, a peer, a timer): a machine of few cores runs at least four at once.
cores=$(nproc)
jobs=${CTEST_PARALLEL_LEVEL:-$((cores < 4 ? 4 : cores))}
before=$(snapshot)
status=0
started=$(date +%s)
# A test that fails runs once more before the run counts it failed; one that passes only then is named at the end
# (and in tests-retried.txt): it is unsteady, a fault to mend. Every test's time of the first run is in
# tests-times.xml (scripts/test-times.py sums them and names the slowest).
# Each test's processor time of that run is in tests-processor.txt (the test launcher writes it).
rm -f Testing/Temporary/LastTestsFailed.log tests-retried.txt tests-failed-first.txt tests-processor.txt
# ctest starts the longest tests first once it knows their times from an earlier run in this build; a build without
# one takes them from tests/ctest-costs.txt, so that no long test starts last and holds the run's end.
if [ ! -s Testing/Temporary/CTestCostData.txt ]; then
  mkdir -p Testing/Temporary
  cp "$root/tests/ctest-costs.txt" Testing/Temporary/CTestCostData.txt
fi
if ! TOLVAR_TEST_PROCESSOR_FILE="$build/tests-processor.txt" \
  ctest --output-on-failure -j "$jobs" --timeout 300 --output-junit "$build/tests-times.xml"; then
  first=$(failed_tests)
  if [ -z "$first" ]; then
    status=1
  else
    tr ' ' '\n' <<<"$first" | sort -u >tests-failed-first.txt
    echo "Tests that failed their first run:" $first
    echo "Running the failed tests once more:" $first
    ctest --output-on-failure -j "$jobs" --timeout 300 --rerun-failed || status=$?
    still=$(failed_tests)
    [ "$status" -eq 0 ] && still=""
    comm -23 tests-failed-first.txt <(tr ' ' '\n' <<<"$still" | sort -u) >tests-retried.txt
  fi
fi
echo "Test phase: $(($(date +%s) - started)) s with $jobs tests at once"
stop_load
python3 "$root/scripts/test-times.py" tests-times.xml 10 || true
# Every test's launcher ends what the test started and removes its temporary folder, and the cleanup fixture what
# a test that timed out left: nothing of the run may be left.
if ! tests/tolvar_test_launcher --check "$(cat tests-run-tag.txt)"; then
  status=1
fi
after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "The tests changed files of the user in $HOME:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  status=1
fi
if [ -s tests-failed-first.txt ]; then
  echo "Tests that failed their first run: $(tr '\n' ' ' <tests-failed-first.txt)"
else
  echo "Tests that failed their first run: none"
fi
if [ -s tests-retried.txt ]; then
  echo "Tests that passed only on their retry (unsteady): $(tr '\n' ' ' <tests-retried.txt)"
else
  echo "Tests that passed only on their retry: none"
fi
exit "$status"
