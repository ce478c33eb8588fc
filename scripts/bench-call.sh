#!/usr/bin/env bash
# Call probe: the processor share of one audio call with its window shown, under Xvfb, signed in to the local demo
# environment (the visual check's demo scenario, its Opus call to the echoing peer held for the probe). Prints the share
# of one core, split into media (network and sound threads) and drawing (the scene graph's render thread and the
# software rasteriser), with the frames the call window drew.
# The figure is judged on the optimised build the package ships (RelWithDebInfo, in build-rel/): the development
# build's -O0 makes the per-sample code several times dearer than the product's. --debug measures the development
# build instead and prints its lines as info.
# --cpus-awake holds the processors out of their halting idle state for the runs (a request of no wake-up latency
# on /dev/cpu_dma_latency, which needs root): in a virtual machine each wake of a halted processor leaves the guest,
# and the guest charges that exit to the thread that woke it, so the call's threads pay for the machine's idle as
# well as for their own work. Its lines are info: the verdict is the machine as it is.
# Usage: scripts/bench-call.sh [--debug] [--cpus-awake] [seconds] [runs]   (builds the targets it needs first, in
# TOLVAR_REL_BUILD_DIR, or with --debug in TOLVAR_BUILD_DIR as for the other scripts)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
debug=0
awake=0
while [ "${1:-}" = --debug ] || [ "${1:-}" = --cpus-awake ]; do
  [ "$1" = --debug ] && debug=1
  [ "$1" = --cpus-awake ] && awake=1
  shift
done
seconds=${1:-20}
runs=${2:-1}
export TOLVAR_BUILD_TARGETS="tolvar_visualcheck tolvar_demo_environment tolvar_test_launcher"
if [ "$debug" = 1 ]; then
  build=${TOLVAR_BUILD_DIR:-$root/build}
  TOLVAR_BUILD_DIR=$build "$root/scripts/build.sh" >/dev/null
else
  build=${TOLVAR_REL_BUILD_DIR:-$root/build-rel}
  TOLVAR_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
label=""
[ "$debug" = 1 ] && label=", development build"
[ "$awake" = 1 ] && label="$label, processors kept awake"
shot=$(mktemp -d)
trap 'kill "${pulse_pid:-}" 2>/dev/null || true; rm -rf "$shot"' EXIT
# A private sound server with one null sink and its monitor as the microphone: the call's sound runs on the
# system's default devices, as on a desktop.
mkdir -p "$shot/pulse"
HOME=$shot/pulse XDG_RUNTIME_DIR=$shot/pulse PULSE_RUNTIME_PATH=$shot/pulse/run pulseaudio -n --daemonize=no \
  --exit-idle-time=-1 --disable-shm=no --use-pid-file=no \
  -L "module-native-protocol-unix socket=$shot/pulse/socket auth-anonymous=1" \
  -L "module-null-sink sink_name=headset rate=48000 channels=2" \
  -L "module-remap-source source_name=headset_mic master=headset.monitor" >/dev/null 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do [ -S "$shot/pulse/socket" ] && break; sleep 0.1; done
export PULSE_SERVER=unix:$shot/pulse/socket
pactl set-default-source headset_mic >/dev/null
if [ "$awake" = 1 ]; then
  # The request lasts while the descriptor is open: four bytes, the latency of 0 µs.
  exec 3>/dev/cpu_dma_latency
  printf '\x00\x00\x00\x00' >&3
fi
# The test launcher gives the run an X server of its own on a free display.
for _ in $(seq "$runs"); do
  TOLVAR_DEMO_CALL_SECONDS=$seconds "$build/tests/tolvar_test_launcher" --run "$(cat "$build/tests-run-tag.txt")" \
    --display 1600x1000x24 -- "$build/tests/tolvar_visualcheck" --scenario demo --screenshot "$shot/demo.png" 2>/dev/null |
    grep -E '^(call|bench) ' |
    if [ -n "$label" ]; then
      sed -E "s/^bench call: ([^=]*) = ([^(]*) \\((target [^)]*|no target)\\): (pass|over|info)\$/bench call: \\1$label = \\2 (no target): info/"
    else
      cat
    fi
done
