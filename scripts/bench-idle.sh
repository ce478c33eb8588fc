#!/usr/bin/env bash
# Idle probe: the application's processor time and resident memory over a quiet period, under Xvfb, signed out
# or (--signed-in) signed in to the local demo environment after the visual check's demo scenario (a call, a team
# message). Prints the share of one core it used and its resident memory at the end, then the resident memory of a
# bare Qt Quick window of the main window's size on the same software renderer, left alone as long, and the
# application's memory beyond it: the part the application's own code, views and data hold. Beside it, as info, a
# window that draws one line of text on a rounded rectangle and the memory beyond that: the software renderer pays
# its compiler and first programs only once something is drawn, which the empty window never does.
# The memory beyond the bare window is also split, as info, into anonymous memory (heap, thread arenas, the
# renderer's programs and textures, the JavaScript heap, the libraries' data pages that relocation and globals
# wrote) and file pages (the libraries' code and read-only data as mapped).
# Signed in, the process is the visual check's: its own code (its program and the test libraries only it links,
# printed as info) is left out of the application's figures beyond the floor.
# --release measures the optimised build the package ships (RelWithDebInfo, in TOLVAR_REL_BUILD_DIR or build-rel/),
# whose figures are judged: the development build's (TOLVAR_BUILD_DIR as for the other scripts, without --release)
# hold its unoptimised code's pages, several megabytes more, which no user gets, and are printed as info.
# --before-call measures the signed-in session without the demo's call (info): what a first call leaves behind (its
# media libraries, the calls window's compiled types, the renderer's programs for what it drew) is the difference.
# Usage: scripts/bench-idle.sh [--release] [--signed-in | --before-call] [seconds]   (builds first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/private-session.sh"
signed_in=0
release=0
before_call=0
while [ "${1:-}" = --signed-in ] || [ "${1:-}" = --release ] || [ "${1:-}" = --before-call ]; do
  [ "$1" = --signed-in ] && signed_in=1
  [ "$1" = --before-call ] && signed_in=1 before_call=1
  [ "$1" = --release ] && release=1
  shift
done
seconds=${1:-30}
if [ "$release" -eq 1 ]; then
  build=${TOLVAR_REL_BUILD_DIR:-$root/build-rel}
  TOLVAR_BUILD_TARGETS="tolvar_contained bench_bare_quick_window tolvar_visualcheck tolvar_demo_environment" \
    TOLVAR_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
  build=${TOLVAR_BUILD_DIR:-$root/build}
  "$root/scripts/build.sh" >/dev/null
fi
cmake --build "$build" --target bench_bare_quick_window >/dev/null
# The main window's size on the probe's 1600x1000 screen (its default size, within the screen).
window_size=1482x962

# The targets are on the memory beyond the floor: the floor itself is the renderer's (llvmpipe here, a driver
# elsewhere), so the whole resident figure is info.
state=signed-out beyond_target=60
if [ "$signed_in" -eq 1 ]; then
  state=signed-in beyond_target=100
fi
# Before a call the figure has no target of its own: it tells apart what the call leaves.
[ "$before_call" -eq 0 ] || state="signed-in before a call"
label=$state
[ "$release" -eq 1 ] || label="$state, development build"
verdicts=$release
[ "$before_call" -eq 0 ] || verdicts=0

work=$(mktemp -d)
trap 'kill "${app_pid:-}" "${bare_pid:-}" "${drawn_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
resident_mb() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
# The resident memory's anonymous part (with shared memory: the JavaScript heap's) and its file pages (the code and
# read-only data of the libraries as mapped), in MB, space-separated.
parts_mb() { awk '/^Rss(Anon|Shmem):/ { anon += $2 } /^RssFile:/ { file = $2 }
    END { printf "%.0f %.0f", anon / 1024, file / 1024 }' "/proc/$1/status"; }

if [ "$signed_in" -eq 1 ]; then
  # The visual check's process is the application with the scenario's driver, which is quiet once it idles.
  cmake --build "$build" --target tolvar_visualcheck tolvar_demo_environment >/dev/null
  TOLVAR_DEMO_SKIP_CALL=$before_call TOLVAR_DEMO_IDLE_SECONDS=$seconds xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$build/tests/tolvar_visualcheck" --scenario demo --screenshot "$work/demo.png" 2>/dev/null |
    grep '^idle over' >"$work/idle" || true
else
  cmake --build "$build" --target tolvar_contained >/dev/null
fi

start_private_screen
use_private_home "$work"

if [ "$signed_in" -eq 0 ]; then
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
  read -r anon_mb file_mb <<<"$(parts_mb "$app_pid")"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  awk -v s="$start" -v e="$end" -v hz="$(getconf CLK_TCK)" -v t="$seconds" -v rss="$rss_kb" -v anon="$anon_mb" \
    -v file="$file_mb" 'BEGIN { printf "idle over %d s: %.2f %% of one core, %.0f MB resident, %d MB anonymous, %d MB file pages\n",
      t, (e - s) / hz / t * 100, rss / 1024, anon, file }' >"$work/idle"
fi

# The floor: a bare window of the same size, left alone as long as the application was; beside it the one that draws.
# Each starts once to its first frame before, as the application did: the renderer's shader cache is then as warm
# for them (a cold one compiles the drawing window's programs, 8 MB more).
for floor in "" --drawn; do
  TOLVAR_FIRST_FRAME_EXIT=1 "$build/tests/bench_bare_quick_window" --size "$window_size" $floor >/dev/null 2>&1
done
"$build/tests/bench_bare_quick_window" --size "$window_size" >/dev/null 2>&1 &
bare_pid=$!
"$build/tests/bench_bare_quick_window" --size "$window_size" --drawn >/dev/null 2>&1 &
drawn_pid=$!
sleep $((10 + seconds))
bare_mb=$(resident_mb "$bare_pid")
read -r bare_anon_mb bare_file_mb <<<"$(parts_mb "$bare_pid")"
drawn_mb=$(resident_mb "$drawn_pid")

cat "$work/idle"
[ -s "$work/idle" ] || { echo "no idle figures from the application" >&2; exit 1; }
# The "idle over" line and the figures in the form scripts/bench-all.sh collects.
awk -v state="$label" -v beyond="$beyond_target" -v bare="$bare_mb" -v drawn="$drawn_mb" -v verdicts="$verdicts" \
  -v bare_anon="$bare_anon_mb" -v bare_file="$bare_file_mb" '/^idle over/ {
    cpu = $5; mb = $10; anon = $13; file = $16; driver = $20
    # Signed in the process also holds the visual check code, which no user process does: left out.
    own = mb - driver
    printf "bench idle: %s, processor = %.2f %% of a core (no target): info\n", state, cpu
    printf "bench idle: %s, resident memory = %.0f MB (no target): info\n", state, mb
    if (verdicts)
      printf "bench idle: %s, resident memory beyond a bare window = %.0f MB (target <= %d): %s\n", state, own - bare, beyond,
        own - bare <= beyond ? "pass" : "over"
    else
      printf "bench idle: %s, resident memory beyond a bare window = %.0f MB (no target): info\n", state, own - bare
    if (file != "") {
      printf "bench idle: %s, anonymous memory beyond a bare window = %.0f MB (no target): info\n", state, anon - bare_anon
      printf "bench idle: %s, file pages beyond a bare window = %.0f MB (no target): info\n", state,
        file - driver - bare_file
    }
    if (driver != "")
      printf "bench idle: %s, of it the visual check'"'"'s own code and test libraries = %.1f MB (no target): info\n",
        state, driver
    printf "bench idle: %s, bare Qt Quick window of the same size, resident memory = %.0f MB (no target): info\n", state, bare
    printf "bench idle: %s, the same window drawing a line of text, resident memory = %.0f MB (no target): info\n", state, drawn
    printf "bench idle: %s, resident memory beyond the window drawing a line of text = %.0f MB (no target): info\n", state,
      own - drawn }' \
  "$work/idle"
