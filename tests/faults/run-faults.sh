#!/usr/bin/env bash
# How the real program ends when it is stopped from outside: with no display, a display
# that cannot be reached, and SIGTERM, SIGINT or SIGHUP, also while a message box or an
# input box is open; its main window destroyed by another X client (xdotool windowclose,
# as a broken window manager may do) ends it with one line and status 1, while a box or the
# help window destroyed so is taken as closed and the program goes on. Runs the program
# under its own Xvfb. (The window's close button is tried under a window manager by the
# real-window tests.)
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

# Long enough for a program under the sanitizers to start on two busy cores.
wait_s=30
errors=$(mktemp) || exit 1
trap 'rm -f "$errors"' EXIT
start() {
  "$velm" 2>"$errors" & pid=$!
  # A search of its own every tenth of a second, each given two seconds: one long search
  # that waits for the window has been seen to miss it for good.
  local began=$SECONDS
  wid=
  while [ -z "$wid" ] && [ $((SECONDS - began)) -lt "$wait_s" ]; do
    wid=$(timeout 2 xdotool search --onlyvisible --name '^VELM$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] || sleep 0.1
  done
  [ -n "$wid" ] && [ $((SECONDS - began)) -ge 5 ] &&
    echo "# the window appeared after $((SECONDS - began)) s"
  if [ -z "$wid" ]; then
    echo "FAIL - the window did not appear in $wait_s s ($(kill -0 "$pid" 2>/dev/null && echo 'still running' || echo 'ended'); standard error: '$(head -c 300 "$errors")')"
    # What there is to tell a hang from a slow start: the windows of that name, shown or
    # not, and where each of the program's threads is.
    x_server=${VELM_TEST_X_SERVER_PID:-}
    if [ -n "$x_server" ] && ! kill -0 "$x_server" 2>/dev/null; then
      echo "  the X server has ended: $(tail -n 5 "${VELM_TEST_X_SERVER_LOG:-/dev/null}" | tr '\n' ' ')"
    elif ! xprop -root >/dev/null 2>&1; then
      echo "  the X server runs but takes no client: $(tail -n 5 "${VELM_TEST_X_SERVER_LOG:-/dev/null}" | tr '\n' ' ')"
    fi
    for w in $(xdotool search --name '^VELM$' 2>/dev/null); do
      echo "  window $w named VELM: $(xwininfo -id "$w" 2>/dev/null | awk '/Map State|geometry/ {printf "%s ", $0}')"
    done
    for task in /proc/"$pid"/task/*; do
      [ -d "$task" ] || continue
      echo "  thread $(cat "$task/comm" 2>/dev/null): $(cut -d' ' -f3 "$task/stat" 2>/dev/null)," \
        "waiting in $(cat "$task/wchan" 2>/dev/null), system call $(cut -d' ' -f1 "$task/syscall" 2>/dev/null)"
    done
    exit 1
  fi
  left=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
  top=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
  sleep 0.3
}
windows() { xdotool search --onlyvisible --name '^VELM$' 2>/dev/null | wc -l; }
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }  # a window of that title
open_message_box() {  # a key other than y or n, typed into the answer box
  xdotool mousemove $((left + 380)) $((top + 19 + 104)) click 1
  xdotool type --window "$wid" q
  timeout "$wait_s" bash -c "until [ \$(xdotool search --onlyvisible --name '^VELM$' | wc -l) -ge 2 ]; do sleep 0.1; done"
  sleep 0.3
}
open_input_box() {  # Settings > Time to view
  xdotool mousemove $((left + 30)) $((top + 8)) click 1; sleep 0.3
  xdotool mousemove $((left + 50)) $((top + 32)) click 1
  timeout "$wait_s" bash -c "until xdotool search --onlyvisible --name '^Set How Long Words Are On View$' >/dev/null; do sleep 0.1; done"
  sleep 0.3
}
open_help() {  # Help > Contents; a busy machine may miss the menu once
  for _ in 1 2 3; do
    xdotool mousemove $((left + 88)) $((top + 8)) click 1; sleep 0.3
    xdotool mousemove $((left + 100)) $((top + 32)) click 1
    timeout 3 xdotool search --sync --onlyvisible --name '^VELM Help$' >/dev/null 2>&1 && return
    xdotool key --window "$wid" Escape  # closes the menu if it is still open
  done
}
box() {  # the first visible window of that title other than the main window
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "$wid" | head -n 1
}
ended_by_itself() {  # waits up to 10 s for the program; its exit status in $status
  status=
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; wait "$pid" 2>/dev/null; return 1; fi
  wait "$pid"; status=$?
}
ended() {  # true when the program exited 0 by itself within 10 s
  ended_by_itself && [ "$status" -eq 0 ]
}
running() { sleep 1; kill -0 "$pid" 2>/dev/null; }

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
check "Settings > Time to view opens its input box" shown 'Set How Long Words Are On View'
kill -HUP "$pid"
check "SIGHUP with the input box open ends the program, exit status 0" ended
start; open_input_box
kill -INT "$pid"
check "SIGINT with the input box open ends the program, exit status 0" ended

# The main window destroyed by another client, with nothing open, during a round, or with
# a box open: the program ends with one line on standard error and status 1.
said_one_line() {
  [ "$(wc -l <"$errors")" -eq 1 ] && grep -q '^velm: .*destroyed' "$errors"
}
for state in idle round "message box" "input box"; do
  start
  case "$state" in
    round) xdotool mousemove $((left + 368)) $((top + 19 + 28)) click 1; sleep 0.2 ;;  # Go
    "message box") open_message_box ;;
    "input box") open_input_box ;;
  esac
  xdotool windowclose "$wid"
  check "main window destroyed from outside ($state): the program ends" ended_by_itself
  check "  with exit status 1 (is ${status:-none})" test "${status:-0}" -eq 1
  check "  and one line on standard error: '$(head -c 200 "$errors")'" said_one_line
done

# A box or the help window destroyed by another client is as good as closed: the program
# goes on and opens it again when asked. The server's errors about the window destroyed
# are not passed on, even where Qt would report them.
QT_LOGGING_RULES='default.warning=false;qt.qpa.xcb.debug=true' start
open_message_box
xdotool windowclose "$(box VELM)"
check "message box destroyed from outside: the program goes on" running
open_message_box
check "  and a wrong key opens the message box again" test "$(windows)" -ge 2
check "  with no error of the X server's reported" bash -c "! grep -q 'XCB error' '$errors'"
kill -TERM "$pid"
check "  and SIGTERM then still ends it with exit status 0" ended

start; open_input_box
xdotool windowclose "$(box 'Set How Long Words Are On View')"
check "input box destroyed from outside: the program goes on" running
open_input_box
check "  and Settings > Time to view opens its input box again" \
  shown 'Set How Long Words Are On View'
kill -TERM "$pid"
check "  and SIGTERM then still ends it with exit status 0" ended

start; open_help
xdotool windowclose "$(box 'VELM Help')"
check "help window destroyed from outside: the program goes on" running
open_help
check "  and Help > Contents shows the help window again" shown 'VELM Help'
xdotool mousemove $((left + 340)) $((top + 19 + 194)) click 1  # Quit
check "  and Quit then ends it with exit status 0" ended

[ "$failures" -eq 0 ]
