#!/usr/bin/env bash
# Builds the Debian package of the installed program: a RelWithDebInfo build with static layers in build-package/
# (TOLVAR_PACKAGE_BUILD_DIR names another folder), its install tree made into a .deb by CPack with the dependencies
# dpkg-shlibdeps finds, then checked: lintian without errors, and the program unpacked into a throwaway root answers
# --version. Prints the package's path last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_PACKAGE_BUILD_DIR:-$root/build-package}
TOLVAR_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=OFF \
  -DTOLVAR_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
"$root/scripts/check-package.sh" "$build"
