#!/usr/bin/env bash
# Measures a cold build of the check build (scripts/build.sh's configuration) in a folder of its own, with the
# compiler cache off: every compilation and link is timed in processor time by build-times.py, the other steps
# (moc, rcc, QML type registration and caching) by their wall time in .ninja_log. Prints the totals, the costliest
# targets and steps; `python3 scripts/build-times.py report <folder> [N]` prints them again.
#   bash scripts/build-times.sh [-j N] [folder]        (2 jobs and build-times/ below the source root by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=2
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
folder=$(realpath -m "${1:-$root/build-times}")
rm -rf "$folder"
mkdir -p "$folder"
record="python3;$root/scripts/build-times.py;record;$folder/build-times.log"
export CCACHE_DISABLE=1
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
start=$(date +%s)
TOLVAR_BUILD_DIR=$folder "$root/scripts/build.sh" "-DCMAKE_CXX_COMPILER_LAUNCHER=$record" \
  "-DCMAKE_C_COMPILER_LAUNCHER=$record" "-DCMAKE_CXX_LINKER_LAUNCHER=$record" "-DCMAKE_C_LINKER_LAUNCHER=$record"
echo "configure and build: $(( ($(date +%s) - start) / 60 )) min with $jobs jobs"
python3 "$root/scripts/build-times.py" report "$folder" 25
