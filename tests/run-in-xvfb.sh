#!/usr/bin/env bash
# Runs one test command under a private Xvfb (1024 x 768), optionally with the openbox window
# manager, and ends both afterwards. Exit 77 (skipped) only when no X server can be
# started; the command's own status otherwise.
#   usage: run-in-xvfb.sh [--openbox] COMMAND ARGS...
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

with_openbox=
if [ "${1:-}" = --openbox ]; then
  with_openbox=1
  shift
fi
[ $# -ge 1 ] || { echo "usage: run-in-xvfb.sh [--openbox] COMMAND ARGS..." >&2; exit 2; }

skip() {
  echo "SKIPPED: real-window test: no X server could be started ($*)"
  exit 77
}
command -v Xvfb >/dev/null || skip "Xvfb is not installed; Debian package xvfb"
for tool in xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "run-in-xvfb.sh: $tool is missing" >&2; exit 1; }
done
if [ -n "$with_openbox" ] && ! command -v openbox >/dev/null; then
  echo "run-in-xvfb.sh: openbox is missing (Debian package openbox)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velm-x.XXXXXX") || exit 1
xvfb_pid= wm_pid=
# shellcheck disable=SC2317  # run from the EXIT trap
end_all() {
  local pid
  for pid in $wm_pid $xvfb_pid; do
    kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap end_all EXIT

# Xvfb picks a free display itself and writes its number once it takes connections.
# Servers started side by side can still trip over one another's socket, so the display
# counts only once a client has reached it; otherwise a fresh server gets another try.
start_xvfb() {
  rm -f "$work/display"
  # No reset when the last client leaves: a test that starts the program again at once
  # would meet the server mid-reset, which drops a connection it has not set up yet ("could
  # not connect to display"), the more often the busier the machine.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  number=$(tr -dc '0-9' <"$work/display")
  [ -n "$number" ] || return 1
  for _ in $(seq 50); do
    xprop -display ":$number" -root >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "run-in-xvfb.sh: display :$number could not be reached; starting another X server" >&2
  kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid= number=
  return 1
}
# The window manager is up once it has named its check window on the root.
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_openbox() {
  local _
  for _ in 1 2; do
    openbox --config-file "$here/desktop/openbox-rc.xml" --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
      wm_up && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    wm_up && return 0
    kill -TERM "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    wm_pid=
  done
  return 1
}
# A server that stops taking clients before the window manager is up (one that another run
# of the tests beside this one has tripped over) is given up for a fresh one.
for attempt in 1 2 3; do
  for _ in 1 2 3; do start_xvfb && break; done
  if [ -z "$number" ]; then
    why=$(sed -e 's/^(EE) *//' "$work/xvfb.log" | grep -v -e '^ *$' -e '^Fatal server error:$' | head -n 1)
    skip "Xvfb${why:+: $why}"
  fi
  export DISPLAY=":$number"
  # For a test that holds the server back, as a busy machine would.
  export VELM_TEST_X_SERVER_PID=$xvfb_pid VELM_TEST_X_SERVER_LOG="$work/xvfb.log"
  echo "X server on $DISPLAY"
  [ -z "$with_openbox" ] && break
  if start_openbox; then
    export VELM_TEST_WM=openbox
    break
  fi
  echo "run-in-xvfb.sh: openbox did not start:" >&2
  cat "$work/openbox.log" >&2
  if kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "run-in-xvfb.sh: the X server still runs" >&2
  else
    echo "run-in-xvfb.sh: the X server has ended:" >&2
    tail -n 5 "$work/xvfb.log" >&2
  fi
  [ "$attempt" = 3 ] && exit 1
  kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid= number=
  echo "run-in-xvfb.sh: starting another X server" >&2
done

export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$@"
