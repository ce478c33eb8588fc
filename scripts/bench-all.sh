#!/usr/bin/env bash
# Runs every benchmark and prints its figures, one line each
#   bench <name>: <figure> = <value> <unit> (target <op> <value>): pass | over
# then the table of docs/performance.md (figure, value, target, verdict, machine, commit), to paste there.
# A benchmark still running after its time limit is ended, with the line
#   bench <name>: did not finish in <N> s: over
# and one that exits with a failure gets "bench <name>: the benchmark failed (status N): over".
# Usage: scripts/bench-all.sh [--check] [name …]   (names of benchmarks, e.g. chat_list startup; all without any)
#   --check   exits 1 when a figure is over its target or a benchmark failed or did not finish, else 0.
# Builds first; TOLVAR_BUILD_DIR as for the other scripts. TOLVAR_BENCH_LIMIT is each benchmark's limit in seconds
# (600 by default; a few long ones have more, below). Benchmarks want a quiet machine: the figures of a busy one
# are not comparable.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/private-session.sh"
build=${TOLVAR_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null

# Each benchmark with its arguments, after the variables it runs with (NAME=value); the QtTest ones take a private
# home of their own. QT_QPA_PLATFORM=xcb draws on this run's X server with its software renderer.
declare -A commands=(
  [assistant_reply]="bench_assistant_reply" [call_audio]="bench_call_audio 10 3"
  [call_history]="bench_call_history" [call_history_list]="bench_call_history_list" [call_playout]="bench_call_playout 10 8"
  [call_lossy_playout]="bench_call_lossy_playout 10 8" [call_lossy_playout_loaded]="bench_call_lossy_playout 10 8 --under-load"
  [call_video]="bench_call_video 10" [chat_history]="bench_chat_history" [chat_list]="bench_chat_list"
  [chat_messages_list]="bench_chat_messages_list firstPage olderPage" [contact_list]="bench_contact_list"
  [chat_messages_scroll]="QT_QPA_PLATFORM=xcb bench_chat_messages_list scrollIntoHistory"
  [contact_search]="bench_contact_search" [directory]="bench_directory" [emoji_picker]="bench_emoji_picker"
  [emoji_text]="bench_emoji_text" [event_log]="bench_event_log" [livechat_state]="bench_livechat_state"
  [meeting_list]="bench_meeting_list" [meeting_list_view]="bench_meeting_list_view"
  [message_bubble_scroll]="bench_message_bubble_scroll" [message_read]="bench_message_read"
  [messaging_page]="bench_messaging_page" [record_list]="bench_record_list" [recording_scan]="bench_recording_scan"
  [sms_page]="bench_sms_page" [social_page]="bench_social_page" [social_state]="bench_social_state"
  [supervisor_history]="bench_supervisor_history" [transfer_prepare]="bench_transfer_prepare"
  [sip_connections]="bench_sip_connections"
  [missed_calls_proxy]="bench_missed_calls_proxy"
)
scripts=(startup idle idle_signed_in call)
# Targets of the figures QtTest's QBENCHMARK prints itself ("<bench> <function>" → "<op> <value>", in ms).
declare -A qbench_targets=(
  ["emoji_text messageWithHundredEmoji"]="<= 2" ["event_log firstPage"]="<= 50" ["event_log nextPage"]="<= 50"
)

# Time limits beyond the default, in seconds: the chat history stores 100 000 messages first; the call probe runs
# four calls of 20 s and the idle probes wait 40 s each.
default_limit=${TOLVAR_BENCH_LIMIT:-600}
declare -A limits=([chat_history]=1200 [call]=900 [call_playout]=900)

check=0
names=()
for argument in "$@"; do
  if [ "$argument" = --check ]; then
    check=1
  else
    names+=("$argument")
  fi
done
[ ${#names[@]} -gt 0 ] || mapfile -t names < <(printf '%s\n' "${!commands[@]}" | sort; printf '%s\n' "${scripts[@]}")

work=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
# One X server for the drawn benchmarks, on a display it picks itself (xvfb-run -a races other servers for one).
start_private_screen
lines=$work/lines
: >"$lines"

# QtTest's "RESULT : Class::function():" and the figure on the next line, as bench lines.
qtest_results() {
  awk -v bench="$1" -v targets="$2" '
    BEGIN { n = split(targets, t, ";"); for (i = 1; i <= n; i++) if (t[i] != "") { split(t[i], kv, "@"); target[kv[1]] = kv[2] } }
    /^RESULT : / { fn = $3; sub(/^.*::/, "", fn); sub(/\(\):?$/, "", fn); next }
    fn != "" && / per iteration/ {
      value = $1; unit = $2 == "msecs" ? "ms" : $2
      if (fn in target) {
        split(target[fn], ot, " ")
        pass = ot[1] == "<=" ? value + 0 <= ot[2] + 0 : value + 0 >= ot[2] + 0
        printf "bench %s: %s, per iteration = %s %s (target %s %s): %s\n", bench, fn, value, unit, ot[1], ot[2], pass ? "pass" : "over"
      } else
        printf "bench %s: %s, per iteration = %s %s (no target): info\n", bench, fn, value, unit
      fn = ""
    }'
}

# The verdict of a run that did not end by itself: $1 the name, $2 the exit status, $3 the limit. A status of 124
# is timeout's for a command it ended, 137 one it had to kill after that.
verdict() {
  case $2 in
  0) ;;
  124 | 137) echo "bench $1: did not finish in $3 s: over" | tee -a "$lines" ;;
  *) echo "bench $1: the benchmark failed (status $2): over" | tee -a "$lines" ;;
  esac
}

# One of the probe scripts within the limit, its figure lines kept; $1 the name, the script and its arguments after.
script_run() {
  local name=$1 limit=${limits[$1]:-$default_limit} status=0
  shift
  timeout -k 15 "$limit" bash "$@" >"$work/script" 2>&1 || status=$?
  grep '^bench ' "$work/script" | tee -a "$lines" || true
  verdict "$name" "$status" "$limit"
}

for name in "${names[@]}"; do
  echo "running $name" >&2
  case $name in
  startup) script_run startup "$root/scripts/bench-startup.sh" 9 ;;
  idle | idle_signed_in)
    # Judged on the optimised build, made before the limit starts as for the call probe; the development build's
    # figures are info.
    TOLVAR_BUILD_TARGETS="tolvar_contained bench_bare_quick_window tolvar_visualcheck tolvar_demo_environment" \
      TOLVAR_BUILD_DIR=${TOLVAR_REL_BUILD_DIR:-$root/build-rel} \
      "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    state=()
    [ "$name" = idle_signed_in ] && state=(--signed-in)
    script_run "$name" "$root/scripts/bench-idle.sh" --release "${state[@]}" 30
    # Signed in, also the session before its first call (info): the difference is what the call leaves.
    [ "$name" = idle_signed_in ] && script_run "$name" "$root/scripts/bench-idle.sh" --release --before-call 30
    script_run "$name" "$root/scripts/bench-idle.sh" "${state[@]}" 30
    ;;
  call)
    # The optimised build is made before the limit starts: a first one takes far longer than the calls.
    TOLVAR_BUILD_TARGETS="tolvar_visualcheck tolvar_demo_environment tolvar_test_launcher" \
      TOLVAR_BUILD_DIR=${TOLVAR_REL_BUILD_DIR:-$root/build-rel} \
      "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    script_run call "$root/scripts/bench-call.sh" 20
    script_run call "$root/scripts/bench-call.sh" --debug 20
    ;;
  *)
    command=${commands[$name]:-}
    if [ -z "$command" ]; then
      echo "no benchmark named $name" >&2
      continue
    fi
    read -r -a argv <<<"$command"
    variables=()
    while [ ${#argv[@]} -gt 0 ] && [[ ${argv[0]} == *=* ]]; do
      variables+=("${argv[0]}")
      argv=("${argv[@]:1}")
    done
    targets=""
    for key in "${!qbench_targets[@]}"; do
      [ "${key%% *}" = "$name" ] && targets+="${key#* }@${qbench_targets[$key]};"
    done
    # A short folder: the instance socket's path must stay within the system's 108 bytes.
    home=$(mktemp -d "$work/XXXX")
    mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
    limit=${limits[$name]:-$default_limit}
    run() {
      (cd "$home" && timeout -k 15 "$limit" env ${variables[@]+"${variables[@]}"} HOME="$home" \
        XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home" "$build/tests/${argv[0]}" "$@" 2>&1)
    }
    status=0
    output=$(run "${argv[@]:1}") || status=$?
    # A test main that serves several classes asks for the class's name.
    class=$(sed -n 's/^Tests: \([A-Za-z]*\)$/\1/p' <<<"$output")
    if [ "$status" -eq 2 ] && [ -n "$class" ]; then
      status=0
      output=$(run "$class" "${argv[@]:1}") || status=$?
    fi
    # QtTest runs a function with QBENCHMARK again until its figure settles: the last line of a figure counts.
    { grep '^bench ' <<<"$output" || true; qtest_results "$name" "$targets" <<<"$output"; } |
      tac | awk '{ key = $0; sub(/ = .*/, "", key) } !seen[key]++' | tac | tee -a "$lines"
    verdict "$name" "$status" "$limit"
    if [ "$status" -ne 0 ]; then
      grep -E '^(FAIL|   Loc|   Actual|   Expected)|rror' <<<"$output" | head -n 6 >&2 || true
    fi
    ;;
  esac
done

machine="$(nproc) cores, $(awk -F': *' '/^model name/ { gsub(/  +/, " ", $2); print $2; exit }' /proc/cpuinfo)"
commit=$(git -C "$root" rev-parse --short HEAD)
echo
echo "| figure | value | target | verdict | machine | commit |"
echo "|---|---|---|---|---|---|"
sed -n -e 's/^bench \([^:]*\): \(.*\) = \([^(]*\) (\(.*\)): \([a-z]*\)$/| \1: \2 | \3 | \4 | \5 | MACHINE | COMMIT |/p' \
  -e 's/^bench \([^:]*\): \(did not finish in [0-9]* s\|the benchmark failed ([^)]*)\): over$/| \1: \2 | — | — | over | MACHINE | COMMIT |/p' \
  "$lines" | sed "s/ | target / | /; s/ | no target | / | — | /; s/ \+| / | /g; s/MACHINE/$machine/; s/COMMIT/$commit/"

if [ "$check" -eq 1 ]; then
  over=$(grep -c ': over$' "$lines" || true)
  echo
  if [ "$over" -gt 0 ]; then
    echo "check: $over over (figures over their targets, benchmarks that failed or did not finish):"
    grep ': over$' "$lines"
    exit 1
  fi
  echo "check: every figure within its target"
fi
