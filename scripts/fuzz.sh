#!/usr/bin/env bash
# Builds the fuzz targets with Clang into build-fuzz/ (or $TOLVAR_FUZZ_BUILD_DIR) and runs each for a
# bounded time ($TOLVAR_FUZZ_SECONDS, 30 by default) from its seed corpus in tests/fuzz/corpus, as many at
# once as there are processors ($TOLVAR_FUZZ_JOBS to run fewer). Names of targets as arguments run only those.
# `--long [SECONDS]` runs each target for as long as asked (600 s by default) and prints its runs per target.
# $TOLVAR_FUZZ_TIMEOUT (2 s by default) is how long one input may run before it counts as a hang: a machine kept busy
# by other work needs more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${TOLVAR_FUZZ_SECONDS:-30}
if [ "${1:-}" = "--long" ]; then
  shift
  seconds=600
  if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
  fi
fi
jobs=${TOLVAR_FUZZ_JOBS:-$(nproc)}
timeout=${TOLVAR_FUZZ_TIMEOUT:-2}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in "$root"/tests/fuzz/corpus/*/; do
    targets+=("$(basename "$corpus")")
  done
fi

# Inputs found on this run stay in a scratch corpus; the seeds in the repository are only read. An input that
# crashes, hangs (over the time-out) or runs out of memory stays in the scratch folder, which is then kept.
run_one() {
  local target=$1
  mkdir -p "$work/$target"
  if "$build/fuzz_$target" -max_total_time="$seconds" -max_len=16384 -timeout="$timeout" -rss_limit_mb=4096 \
    -artifact_prefix="$work/$target-" "$work/$target" "$root/tests/fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -ao 'Done [0-9]* runs' "$work/$target.log" | tail -1)"
  else
    tail -40 "$work/$target.log" >&2
    echo "fuzz_$target failed; the input is in $work" >&2
    return 1
  fi
}
export -f run_one
export build work seconds root timeout
if ! printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}; then
  trap - EXIT
  exit 1
fi
