#!/usr/bin/env bash
# Writes cmake/startup-order.txt: the functions of the application's own libraries and program that run in a start
# signed out, until its window has been idle a while, then those the signed-in state adds (the visual check's demo
# scenario: a sign-in, a call, a team message). The optimised build links them in that order (see CMakeLists.txt).
# The functions are noted by a build of its own, compiled with -finstrument-functions-after-inlining and linked with
# scripts/startup-trace.c (in build-prof/, or TOLVAR_PROFILE_BUILD_DIR). Rerun it after a change of what the start
# does; the optimised build relinks with the new list once its libraries are relinked (delete them, or build clean).
# Usage: scripts/startup-order.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/private-session.sh"
build=${TOLVAR_PROFILE_BUILD_DIR:-$root/build-prof}
mkdir -p "$build/trace"
cc -O2 -shared -fPIC -o "$build/trace/libstartup_trace.so" "$root/scripts/startup-trace.c" -ldl
trace_lib=$build/trace/libstartup_trace.so
TOLVAR_BUILD_TARGETS="tolvar_contained tolvar_visualcheck tolvar_demo_environment" TOLVAR_BUILD_DIR=$build \
  "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-finstrument-functions-after-inlining \
  "-DCMAKE_EXE_LINKER_FLAGS=$trace_lib" "-DCMAKE_SHARED_LINKER_FLAGS=$trace_lib" >/dev/null

work=$(mktemp -d)
trap 'kill "${app_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# Signed out: a first start makes the data folder, the traced one is a start as every later one.
start_private_screen
(
  use_private_home "$work"
  TOLVAR_FIRST_FRAME_EXIT=1 "$build/tolvar_contained" >/dev/null 2>&1
  TRACE_OUT=$work/signed-out.txt "$build/tolvar_contained" >/dev/null 2>&1 &
  pid=$!
  sleep 20
  kill -USR2 "$pid"
  for _ in $(seq 50); do [ -s "$work/signed-out.txt" ] && break; sleep 0.2; done
  kill "$pid"
  wait "$pid" || true
)
kill "$xvfb_pid"

# Signed in: the demo scenario, noted once it idles after its last step (with the hash seed the visual check sets,
# so that it does not start itself again under another name).
TRACE_OUT=$work/signed-in.txt QT_HASH_SEED=0 TOLVAR_DEMO_IDLE_SECONDS=40 xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/tests/tolvar_visualcheck" --scenario demo --screenshot "$work/demo.png" >"$work/demo.log" 2>&1 &
app_pid=$!
for _ in $(seq 300); do grep -q "photo sent to the team room" "$work/demo.log" && break; sleep 1; done
grep -q "photo sent to the team room" "$work/demo.log" || { cat "$work/demo.log" >&2; exit 1; }
sleep 12
kill -USR2 "$(pgrep -n -x tolvar_visualch)"
for _ in $(seq 50); do [ -s "$work/signed-in.txt" ] && break; sleep 0.2; done
wait "$app_pid" || true
app_pid=

# The noted offsets as the objects' symbol names (every name of a function, constructors' two included), the
# signed-out ones first, each group in name order (a stable list for review).
python3 - "$work/signed-out.txt" "$work/signed-in.txt" "$root/cmake/startup-order.txt" <<'PY'
import collections, os, subprocess, sys
ours = ('libtolvar', 'libvorlane', 'libvesmira', 'libsingleapplication')
def noted(trace):
    offsets = collections.defaultdict(set)
    for line in open(trace):
        path, _, offset = line.rstrip('\n').rpartition(' ')
        base = os.path.basename(path)
        if base.startswith(ours) or base == 'tolvar_contained':
            offsets[path].add(int(offset, 16))
    names = set()
    for path, wanted in offsets.items():
        symbols = subprocess.run(['nm', '--defined-only', path], capture_output=True, text=True, check=True).stdout
        for line in symbols.splitlines():
            fields = line.split()
            if len(fields) == 3 and fields[1] in 'tTwW' and int(fields[0], 16) in wanted:
                names.add(fields[2])
    return names
signed_out = noted(sys.argv[1])
signed_in = noted(sys.argv[2]) - signed_out
if len(signed_out) < 1000 or len(signed_in) < 1000:
    sys.exit('too few functions noted (%d signed out, %d more signed in)' % (len(signed_out), len(signed_in)))
with open(sys.argv[3], 'w') as listing:
    listing.writelines(name + '\n' for name in sorted(signed_out) + sorted(signed_in))
print('%d functions signed out, %d more signed in: %s' % (len(signed_out), len(signed_in), sys.argv[3]))
PY
