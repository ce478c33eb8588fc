#!/usr/bin/env bash
# Builds the fuzz targets with Clang into build-fuzz/ (or $TOLVAR_FUZZ_BUILD_DIR) and runs each for a
# bounded time ($TOLVAR_FUZZ_SECONDS, 60 by default) from its seed corpus in tests/fuzz/corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${TOLVAR_FUZZ_SECONDS:-60}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Inputs found on this run stay in a scratch corpus; the seeds in the repository are only read.
mkdir -p "$work/format_reply"
"$build/fuzz_format_reply" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$work/" "$work/format_reply" "$root/tests/fuzz/corpus/format_reply" || {
  echo "fuzz_format_reply failed; the input is in $work" >&2
  trap - EXIT
  exit 1
}
