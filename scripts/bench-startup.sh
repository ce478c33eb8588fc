#!/usr/bin/env bash
# Start-up benchmark: time from launch to the first frame of the main window, against a plain Qt Quick
# window of the same size, both under one Xvfb server. Prints the medians and their ratio, and those of the bare window
# made of the Qt modules the views use (a few Qt Quick Controls, the compatibility effects' shadow and tint), of both
# together and of each alone.
# Usage: scripts/bench-startup.sh [runs]   (builds first; TOLVAR_BUILD_DIR as for the other scripts)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/private-session.sh"
build=${TOLVAR_BUILD_DIR:-$root/build}
runs=${1:-15}
"$root/scripts/build.sh" >/dev/null
cmake --build "$build" --target tolvar_contained bench_bare_quick_window >/dev/null

work=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_screen
use_private_home "$work"
export TOLVAR_FIRST_FRAME_EXIT=1

# Milliseconds from launch to the printed first frame.
measure() {
  local start end
  start=$(date +%s%3N)
  end=$("$@" 2>/dev/null | sed -n 's/^first-frame //p' | head -n1)
  [ -n "$end" ] || { echo "no first frame from $1" >&2; exit 1; }
  echo $((end - start))
}
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

measure "$build/tolvar_contained" >/dev/null # first start: creates the data folder
measure "$build/tests/bench_bare_quick_window" >/dev/null
measure "$build/tests/bench_bare_quick_window" --controls-and-effects >/dev/null
measure "$build/tests/bench_bare_quick_window" --effects >/dev/null
app_times=() bare_times=() modules_times=() controls_times=() effects_times=()
for _ in $(seq "$runs"); do
  app_times+=("$(measure "$build/tolvar_contained")")
  bare_times+=("$(measure "$build/tests/bench_bare_quick_window")")
  modules_times+=("$(measure "$build/tests/bench_bare_quick_window" --controls-and-effects)")
  controls_times+=("$(measure "$build/tests/bench_bare_quick_window" --controls)")
  effects_times+=("$(measure "$build/tests/bench_bare_quick_window" --effects)")
done
app=$(printf '%s\n' "${app_times[@]}" | median)
bare=$(printf '%s\n' "${bare_times[@]}" | median)
modules=$(printf '%s\n' "${modules_times[@]}" | median)
controls=$(printf '%s\n' "${controls_times[@]}" | median)
effects=$(printf '%s\n' "${effects_times[@]}" | median)
echo "runs: $runs"
echo "application first frame (median ms): $app   [${app_times[*]}]"
echo "bare Qt Quick window (median ms):    $bare   [${bare_times[*]}]"
echo "bare window with the views' Qt modules (median ms): $modules   [${modules_times[*]}]"
echo "  with the controls alone: $controls   [${controls_times[*]}]"
echo "  with the effects alone:  $effects   [${effects_times[*]}]"
awk -v a="$app" -v b="$bare" -v m="$modules" -v c="$controls" -v e="$effects" 'BEGIN {
  printf "ratio: %.2f (the views'"'"' Qt modules alone: %.2f; the controls %.2f, the effects %.2f)\n", a / b, m / b, c / b, e / b }'
# The figures in the form scripts/bench-all.sh collects.
awk -v a="$app" -v b="$bare" -v m="$modules" 'BEGIN {
  r = a / b
  printf "bench startup: first frame against a bare Qt Quick window = %.2f times (target <= 1.5): %s\n", r, r <= 1.5 ? "pass" : "over"
  printf "bench startup: first frame of the main window = %.2f ms (no target): info\n", a
  printf "bench startup: bare window with the views'"'"' Qt modules against the bare window = %.2f times (no target): info\n", m / b }'
