#!/usr/bin/env bash
# Installs the build into a staging folder and checks it as a desktop would see it: the desktop entry and the
# AppStream metadata validate, the entry registered in a private data folder is the handler of sip: links, and
# `xdg-open sip:…` under a private session bus reaches the running installed program, which places the call.
# Usage: install-check.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvar-install-check.XXXXXX")
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then
    kill -TERM -- "-$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
id=example.zarnith.Tolvar
stage=$work/stage

cmake --install "$build" --prefix "$stage/usr" >/dev/null
for file in usr/bin/tolvar usr/libexec/tolvar/tolvar-terminal-steps usr/share/applications/$id.desktop \
  usr/share/metainfo/$id.metainfo.xml usr/share/icons/hicolor/48x48/apps/$id.png \
  usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/tolvar/emoji.rcc; do
  [ -e "$stage/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
desktop-file-validate "$stage/usr/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$stage/usr/share/metainfo/$id.metainfo.xml"
# The installed program finds its private libraries by itself.
if ldd "$stage/usr/bin/tolvar" | grep -q 'not found'; then
  ldd "$stage/usr/bin/tolvar" | grep 'not found' >&2
  exit 1
fi

# A private user: home, data, configuration and runtime folders, and the session bus of this test alone.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_RUNTIME_DIR=$work/runtime XDG_DATA_DIRS=$stage/usr/share:/usr/share TMPDIR=$work/tmp
export TOLVAR_DATA_DIR=$work/data PATH=$stage/usr/bin:$PATH QT_QPA_PLATFORM=offscreen
display=${DISPLAY:?the test runs on a display of its own}
unset DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$stage/usr/share/applications/$id.desktop" "$XDG_DATA_HOME/applications/"
update-desktop-database "$XDG_DATA_HOME/applications"
xdg-mime default "$id.desktop" x-scheme-handler/sip
handler=$(xdg-mime query default x-scheme-handler/sip)
echo "x-scheme-handler/sip: $handler"
[ "$handler" = "$id.desktop" ]
# The windows' class is the entry's own name.
grep -qx "StartupWMClass=$id" "$stage/usr/share/applications/$id.desktop"

# Start at sign-in is on: the installed program writes its autostart entry at start.
mkdir -p "$TOLVAR_DATA_DIR/config"
printf '[ui]\nauto_start=1\n' >"$TOLVAR_DATA_DIR/config/vorlanerc"

version=$("$stage/usr/bin/tolvar" --version | head -n1)
echo "installed: $version"
[ "$version" = "tolvar $(sed -n 's/^project(Tolvar VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ]

# The installed program runs on a display of its own under the test's own session bus; xdg-open starts a second
# one from the entry, which hands the link to it.
DISPLAY=$display dbus-run-session -- bash -c '
  unset QT_QPA_PLATFORM
  set -euo pipefail
  log=$1
  setsid tolvar --verbose >"$log" 2>&1 &
  echo $! >"$log.pid"
  for _ in $(seq 600); do
    grep -q "Running application" "$log" && break
    kill -0 "$(cat "$log.pid")" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  # Every window of the program is named by the desktop entry, as the entry expects it.
  pid=$(cat "$log.pid")
  for _ in $(seq 300); do
    : >"$log.class"
    for window in $(xwininfo -root -children | awk "/^ +0x/ {print \$1}"); do
      [ "$(xprop -id "$window" _NET_WM_PID 2>/dev/null | awk "{print \$3}")" = "$pid" ] || continue
      xprop -id "$window" WM_CLASS >>"$log.class"
    done
    [ -s "$log.class" ] && break
    sleep 0.1
  done
  cat "$log.class"
  [ -s "$log.class" ]
  if grep -v "^WM_CLASS(STRING) = \"$2\", \"$2\"\$" "$log.class"; then exit 1; fi
  xdg-open "sip:echo@install-check.example"
  for _ in $(seq 300); do
    grep -q "create call with.*echo@install-check.example" "$log" && break
    sleep 0.1
  done
  grep "Received command from other application\|create call with" "$log"
  grep -q "create call with.*echo@install-check.example" "$log"
  # Ended before the folder it writes into is removed.
  kill -TERM "$(cat "$log.pid")"
  wait "$(cat "$log.pid")" || true
' check "$work/app.log" "$id"
echo "the running installed program placed the call of the link"
autostart=$XDG_CONFIG_HOME/autostart/tolvar.desktop
grep '^Exec=' "$autostart"
grep -qx "Exec=\"$stage/usr/bin/tolvar\"" "$autostart"
echo "the autostart entry names the installed program"
