#!/usr/bin/env bash
# Builds everything and runs every test through ctest. Fails, too, when the run changed the
# application's files in the real home folder: every test has a private one.
#   --under-load   keeps every core busy with stress-ng while the tests run (the build runs before it), the way a
#                  developer's two-core machine meets the run: a test that fails its first run there is unsteady.
#   --at "YYYY-MM-DD HH:MM:SS"
#                  runs the tests with the system clock moved there (libfaketime): each test's clock starts at that
#                  local time when the test starts and runs on; monotonic clocks, the build and ctest stay real.
#   --tz ZONE      the time zone of the run (TZ), e.g. America/New_York; --at is read in it.
#   --locale NAME  the locale of the run (LANG), e.g. de_DE.UTF-8; made with localedef when missing.
#   -R REGEX       runs only the tests whose names match (ctest -R), e.g. to rerun a failure under --at.
# CTEST_PARALLEL_LEVEL sets the tests run at once (the number of processors by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_BUILD_DIR:-$root/build}
under_load=0
at=""
zone=""
locale_name=""
selection=()
usage() {
  echo "usage: $0 [--under-load] [--at \"YYYY-MM-DD HH:MM:SS\"] [--tz ZONE] [--locale LOCALE] [-R REGEX]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case $1 in
    --under-load) under_load=1 ;;
    --at) [ $# -ge 2 ] || usage; at=$2; shift ;;
    --tz) [ $# -ge 2 ] || usage; zone=$2; shift ;;
    --locale) [ $# -ge 2 ] || usage; locale_name=$2; shift ;;
    -R) [ $# -ge 2 ] || usage; selection=(-R "$2"); shift ;;
    *) usage ;;
  esac
  shift
done

if [ -n "$zone" ]; then
  [ -f "/usr/share/zoneinfo/$zone" ] || { echo "unknown time zone: $zone" >&2; exit 2; }
fi
fake_at=""
fake_library=""
if [ -n "$at" ]; then
  # The moment in the run's zone; of a local time that comes twice (a change back from summer time), the first.
  fake_at=$(TZ=${zone:-${TZ:-}} date -d "$at" +%s) || { echo "not a time: $at" >&2; exit 2; }
  fake_library=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n 1 || true)
  [ -n "$fake_library" ] || { echo "libfaketime is not installed (scripts/install-deps.sh)" >&2; exit 1; }
fi
if [ -n "$locale_name" ]; then
  # locale -a names the charset in lower case without dashes: de_DE.UTF-8 is de_DE.utf8.
  normalized=$(sed -E 's/\.(.*)$//' <<<"$locale_name")
  charset=$(sed -nE 's/^[^.]*\.(.*)$/\1/p' <<<"$locale_name")
  [ -n "$charset" ] && normalized="$normalized.$(tr -d '-' <<<"${charset,,}")"
  if ! locale -a | grep -qxF "$normalized"; then
    echo "Making the locale $locale_name"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO localedef -i "${locale_name%%.*}" -c -f "${charset:-UTF-8}" "$locale_name" ||
      { echo "cannot make the locale $locale_name" >&2; exit 1; }
  fi
fi

building=$SECONDS
"$root/scripts/build.sh"
echo "Build: $((SECONDS - building)) s"
cd "$build"
# The run's zone and locale hold for ctest and everything below it; the clock moves in each test's process only
# (tests/tools/launcher), so that ctest's time-outs and the launcher's hang reports keep the real time.
if [ -n "$zone" ]; then
  export TZ=$zone
fi
if [ -n "$locale_name" ]; then
  unset LC_ALL
  export LANG=$locale_name
fi
if [ -n "$fake_at" ]; then
  export TOLVAR_TEST_FAKE_AT=$fake_at TOLVAR_TEST_FAKE_LIBRARY=$fake_library
  echo "Each test's clock starts at $(date -d "@$fake_at" '+%Y-%m-%d %H:%M:%S %Z') ($fake_at)"
else
  unset TOLVAR_TEST_FAKE_AT TOLVAR_TEST_FAKE_LIBRARY
fi
if [ -n "$zone$locale_name" ]; then
  echo "Time zone: ${TZ:-as the system}, locale: ${LANG:-as the system}"
fi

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
  ctest "${selection[@]}" --output-on-failure -j "$jobs" --timeout 300 --output-junit "$build/tests-times.xml"; then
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
