# Sourced by the scripts that start the application: a screen and a home of its own, so that a run meets neither
# the developer's session nor another run (the application is one instance per user).

# Starts Xvfb on a display it finds free, 1600x1000 as the probes measure, exports DISPLAY and sets xvfb_pid (the
# caller's trap ends it). Returns once the server accepts connections.
start_private_screen() {
  local fifo display
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r display <"$fifo" || true
  rm -f "$fifo"
  [ -n "$display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$display
}

# Exports a home, data, runtime and temporary folder below the given folder, and makes them.
use_private_home() {
  export HOME=$1/home TOLVAR_DATA_DIR=$1/data XDG_RUNTIME_DIR=$1/runtime TMPDIR=$1/tmp
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"
}
