#!/usr/bin/env bash
# Configures and builds the development and test build into build/ (or $TOLVAR_BUILD_DIR): Debug at
# -O0 -g1, shared libraries, compiled with Clang and linked with lld when they are installed, through ccache
# shared between checkouts. Arguments go to the configure step (-DCMAKE_BUILD_TYPE=RelWithDebInfo makes the optimised
# build the package ships); TOLVAR_BUILD_TARGETS names the only targets to build (space separated), else all are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"

# One compiler cache for every checkout: paths below the source root are hashed as relative ones, and
# the build folder is no part of a compilation's identity.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# Keeps compilations with the tests' precompiled header cacheable.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# A compilation the cache has not seen runs once, not after a run of the preprocessor to look it up: the compiler's
# dependency list identifies it.
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}

configure=(-G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O0 -g1"
  -DBUILD_SHARED_LIBS=ON)
# Clang compiles this code at -O0 in about a third less processor time than GCC, and the files with a precompiled
# header in half (it instantiates the header's templates once); version 16 captures structured bindings in lambdas.
if command -v clang++-16 >/dev/null 2>&1 && command -v clang-16 >/dev/null 2>&1; then
  configure+=(-DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_C_COMPILER=clang-16)
fi
if command -v ld.lld >/dev/null 2>&1; then
  configure+=(-DTOLVAR_LINKER=lld)
else
  configure+=(-DTOLVAR_LINKER=)
fi
configure+=("$@")

# Configures when there is no build yet, or one configured otherwise.
stamp="$build/.tolvar-configure"
wanted=$(printf '%s\n' "${configure[@]}")
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
  # Another generator or compiler needs a new cache.
  if [ -f "$build/CMakeCache.txt" ] && { ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt" ||
    [ "$(cat "$stamp" 2>/dev/null | grep COMPILER=)" != "$(printf '%s\n' "${configure[@]}" | grep COMPILER=)" ]; }; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  rm -f "$stamp"
  cmake -S "$root" -B "$build" "${configure[@]}" >/dev/null
  printf '%s' "$wanted" >"$stamp"
fi
targets=()
for target in ${TOLVAR_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" "${targets[@]}"
