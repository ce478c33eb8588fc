#!/usr/bin/env bash
# Idle probe: the application's processor time and resident memory over a quiet period, under Xvfb, signed out
# or (--signed-in) signed in to the local demo environment after the visual check's demo scenario (a call, a team
# message). Prints the share of one core it used and its resident memory at the end.
# Usage: scripts/bench-idle.sh [--signed-in] [seconds]   (builds first; TOLVAR_BUILD_DIR as for the other scripts)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_BUILD_DIR:-$root/build}
signed_in=0
if [ "${1:-}" = "--signed-in" ]; then
  signed_in=1
  shift
fi
seconds=${1:-30}
"$root/scripts/build.sh" >/dev/null

# The "idle over" line and the figures in the form scripts/bench-all.sh collects; $2 the resident target in MB.
bench_lines() {
  awk -v state="$1" -v target="$2" '{ print } /^idle over/ {
    cpu = $5; mb = $10
    printf "bench idle: %s, processor = %.2f %% of a core (no target): info\n", state, cpu
    printf "bench idle: %s, resident memory = %.0f MB (target <= %d): %s\n", state, mb, target, mb <= target ? "pass" : "over" }'
}

if [ "$signed_in" -eq 1 ]; then
  # The visual check's process is the application with the scenario's driver, which is quiet once it idles.
  cmake --build "$build" --target tolvar_visualcheck tolvar_demo_environment >/dev/null
  shot=$(mktemp -d)
  trap 'rm -rf "$shot"' EXIT
  TOLVAR_DEMO_IDLE_SECONDS=$seconds xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$build/tests/tolvar_visualcheck" --scenario demo --screenshot "$shot/demo.png" 2>/dev/null | grep '^idle over' |
    bench_lines signed-in 200
  exit
fi
cmake --build "$build" --target tolvar_contained >/dev/null

work=$(mktemp -d)
trap 'kill "${app_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

export DISPLAY=$display TOLVAR_DATA_DIR=$work/data HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A first start to its first frame makes the data folder and the shader caches every later start reads (the first
# start of a new user compiles the views' effects and keeps them: about 20 MB more until it ends).
TOLVAR_FIRST_FRAME_EXIT=1 "$build/tolvar_contained" >/dev/null 2>&1
"$build/tolvar_contained" >/dev/null 2>&1 &
app_pid=$!

# Processor time of the process so far, in clock ticks (user and system).
ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
sleep 10 # start-up and the first timers settle
start=$(ticks)
sleep "$seconds"
end=$(ticks)
rss_kb=$(awk '/^VmRSS/ { print $2 }' "/proc/$app_pid/status")
hz=$(getconf CLK_TCK)
awk -v s="$start" -v e="$end" -v hz="$hz" -v t="$seconds" -v rss="$rss_kb" \
  'BEGIN { printf "idle over %d s: %.2f %% of one core, %.0f MB resident\n", t, (e - s) / hz / t * 100, rss / 1024 }' |
  bench_lines signed-out 150
