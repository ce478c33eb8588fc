#!/usr/bin/env bash
# Builds and starts the application; uses Xvfb when there is no display.
# Unless given --no-demo, it first starts the local demo environment in $build/demo (a SIP server, answering
# peers and the fake business servers, all on 127.0.0.1) and starts the application with a data folder of its
# own there, pointed at that environment; the environment stops with the application. One demo at a time. The
# application's demo data (session, history, settings) and what was done on the fake business servers (messages
# sent, read marks, reactions, uploaded files) stay between runs; --fresh starts both from nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAR_BUILD_DIR:-$root/build}

demo=1
fresh=()
args=()
for argument in "$@"; do
  if [ "$argument" = "--no-demo" ]; then
    demo=0
  elif [ "$argument" = "--fresh" ]; then
    fresh=(--fresh)
  else
    args+=("$argument")
  fi
done

launch=("$build/tolvar")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  launch=(xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tolvar")
fi

if [ "$demo" -eq 0 ]; then
  "$root/scripts/build.sh"
  exec "${launch[@]}" "${args[@]}"
fi

folder="$build/demo"
mkdir -p "$folder"
exec 9>"$folder/run.lock"
if ! flock -n 9; then
  echo "The demo environment is already running from another scripts/run.sh; stop that one first." >&2
  exit 1
fi
"$root/scripts/build.sh" 9>&-

development_file="$folder/business-dev.json"
rm -f "$development_file"
"$build/tests/tolvar_demo_environment" --folder "$folder" "${fresh[@]}" 9>&- &
environment_pid=$!
application_pid=

finish() {
  trap - INT TERM
  if [ -n "$application_pid" ]; then
    kill -TERM -- "-$application_pid" 2>/dev/null || true
    wait "$application_pid" 2>/dev/null || true
  fi
  kill -TERM "$environment_pid" 2>/dev/null || true
  wait "$environment_pid" 2>/dev/null || true
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Ready once its development file is written.
until [ -f "$development_file" ]; do
  if ! kill -0 "$environment_pid" 2>/dev/null; then
    echo "The demo environment did not start; 'bash scripts/run.sh --no-demo' starts the application alone." >&2
    exit 1
  fi
  sleep 0.2
done

# Its settings stay in its own folder too, apart from a plain start's. In a process group of its own, so that
# stopping it also stops the Xvfb that xvfb-run started.
TOLVAR_BUSINESS_ENV="$development_file" TOLVAR_DATA_DIR="$folder/app" XDG_CONFIG_HOME="$folder/app/settings" \
  setsid "${launch[@]}" "${args[@]}" 9>&- &
application_pid=$!
# Whichever ends first: the application, or the environment it talks to, which ends the application too.
status=0
ended=
wait -n -p ended "$application_pid" "$environment_pid" || status=$?
if [ "$ended" = "$environment_pid" ]; then
  echo "The demo environment stopped (status $status); the application is stopped too." >&2
  exit 1
fi
application_pid=
exit "$status"
