#!/usr/bin/env bash
# How the real program ends when it is stopped from outside: with no display, a display
# that cannot be reached, and SIGTERM, SIGINT or SIGHUP, also while a message box or an
# input box is open. Runs the program under its own Xvfb. (The window's close button is
# tried under a window manager by the real-window tests.)
set -uo pipefail
velm="$1"
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

if [ -z "${VELM_IN_XVFB:-}" ]; then
# Without a display: one clear line and a non-zero exit, no abort.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$velm" 2>&1 >/dev/null); rc=$?
check "no display: exit status $rc is 1" test "$rc" -eq 1
check "no display: one line, '$err'" test "$(printf '%s\n' "$err" | wc -l)" -eq 1
err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987 "$velm" 2>&1 >/dev/null); rc=$?
check "unreachable display: exit status $rc is 1, no abort" test "$rc" -eq 1
check "unreachable display: one line, '$err'" test "$(printf '%s\n' "$err" | wc -l)" -eq 1

  VELM_IN_XVFB=1 bash "$(dirname "$0")/../run-in-xvfb.sh" bash "$0" "$@"
  rc=$?
  if [ "$rc" -eq 77 ]; then
    [ "$failures" -eq 0 ] && exit 77 || exit 1
  fi
  [ "$failures" -eq 0 ] && exit "$rc" || exit 1
fi

export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='default.warning=false'

start() {
  "$velm" & pid=$!
  wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^VELM$' | head -n 1)
  [ -n "$wid" ] || { echo "FAIL - the window did not appear"; exit 1; }
  left=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
  top=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
  sleep 0.3
}
windows() { xdotool search --onlyvisible --name '^VELM$' 2>/dev/null | wc -l; }
open_message_box() {  # a key other than y or n, typed into the answer box
  xdotool mousemove $((left + 380)) $((top + 19 + 104)) click 1
  xdotool type --window "$wid" q
  timeout 10 bash -c "until [ \$(xdotool search --onlyvisible --name '^VELM$' | wc -l) -ge 2 ]; do sleep 0.1; done"
  sleep 0.3
}
open_input_box() {  # Settings > Time to view
  xdotool mousemove $((left + 30)) $((top + 8)) click 1; sleep 0.3
  xdotool mousemove $((left + 50)) $((top + 32)) click 1
  timeout 10 bash -c "until xdotool search --onlyvisible --name '^Set How Long Words Are On View$' >/dev/null; do sleep 0.1; done"
  sleep 0.3
}
ended() {  # waits up to 10 s for the program; true when it exited 0 by itself
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; wait "$pid" 2>/dev/null; return 1; fi
  wait "$pid"; status=$?
  [ "$status" -eq 0 ]
}

start; kill -TERM "$pid"
check "SIGTERM ends the program at once, exit status 0" ended
start; kill -INT "$pid"
check "SIGINT ends the program at once, exit status 0" ended
start; kill -HUP "$pid"
check "SIGHUP ends the program at once, exit status 0" ended
start; open_message_box
check "a wrong key opens the message box" test "$(windows)" -ge 2
kill -TERM "$pid"
check "SIGTERM with the message box open ends the program, exit status 0" ended
start; open_input_box
check "Settings > Time to view opens its input box" \
  xdotool search --onlyvisible --name '^Set How Long Words Are On View$' >/dev/null
kill -HUP "$pid"
check "SIGHUP with the input box open ends the program, exit status 0" ended
start; open_input_box
kill -INT "$pid"
check "SIGINT with the input box open ends the program, exit status 0" ended

[ "$failures" -eq 0 ]
