#!/usr/bin/env bash
# Runs test processes side by side as one test, and fails when one of them fails:
#   run-together.sh <at once> -- <program> [arguments] -- <program> [arguments] ...
# <at once>: how many run at the same time (at least one), or "half": half the cores this process may use. Each one's output follows the run, in the order given,
# under a line naming it with its exit status and time.
set -u
at_once=$1
shift
[ "${1:-}" = -- ] && shift
[ "$at_once" = half ] && at_once=$(($(nproc) / 2))
[ "$at_once" -ge 1 ] 2>/dev/null || at_once=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

commands=()
current=""
for arg in "$@"; do
  if [ "$arg" = -- ]; then
    [ -n "$current" ] && commands+=("$current")
    current=""
  else
    current+="$(printf '%q ' "$arg")"
  fi
done
[ -n "$current" ] && commands+=("$current")

run() {
  local index=$1 started
  started=$(date +%s.%N)
  eval "${commands[$index]}" >"$work/$index.out" 2>&1
  echo "$? $started $(date +%s.%N)" >"$work/$index.status"
}

running=0
for index in "${!commands[@]}"; do
  if [ "$running" -ge "$at_once" ]; then
    wait -n
    running=$((running - 1))
  fi
  run "$index" &
  running=$((running + 1))
done
wait

status=0
for index in "${!commands[@]}"; do
  read -r code started ended <"$work/$index.status" || code=1
  printf '=== %s(exit %s, %.1f s)\n' "${commands[$index]}" "$code" "$(echo "${ended:-0} - ${started:-0}" | bc)"
  cat "$work/$index.out"
  [ "$code" = 0 ] || status=1
done
exit "$status"
