#!/usr/bin/env bash
# Makes the .deb of a build with CPack and checks it: lintian finds no error or warning, its desktop entry and metadata validate,
# and the program unpacked into a throwaway root answers --version. Prints the package's path last.
# Usage: check-package.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls -t "$build"/tolvar_*.deb | head -n1)
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvar-package-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-deb --info "$package" | sed -n 's/^ \(Package\|Version\|Depends\|Installed-Size\):/\1:/p'
# Errors and warnings fail.
lintian --fail-on error,warning "$package" || { echo "lintian found errors or warnings in $package" >&2; exit 1; }
dpkg-deb -x "$package" "$work/root"
id=example.zarnith.Tolvar
desktop-file-validate "$work/root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" >/dev/null
mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
HOME=$work/home XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/home TOLVAR_DATA_DIR=$work/data QT_QPA_PLATFORM=offscreen \
  "$work/root/usr/bin/tolvar" --version
echo "$package"
