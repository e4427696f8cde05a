#!/usr/bin/env bash
# VELM on a real X11 desktop (Xvfb with the openbox window manager): its window class
# matches its desktop entry and it carries its icon; Help > Contents, with no help file
# and no viewer, opens the help window beside it, a second Contents brings that window to
# the front, Escape closes it, and Quit closes it with the program.
#   usage: run-desktop.sh PATH-TO-VELM PATH-TO-DESKTOP-ENTRY
set -uo pipefail
velm="$1"
entry="$2"
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

if [ -z "${VELM_IN_XVFB:-}" ]; then
  command -v xwininfo >/dev/null || { echo "run-desktop.sh: xwininfo is missing (x11-utils)" >&2; exit 1; }
  VELM_IN_XVFB=1 exec bash "$(dirname "$0")/../run-in-xvfb.sh" --openbox bash "$(realpath "$0")" "$@"
fi

export QT_LOGGING_RULES='default.warning=false'
scratch=$(mktemp -d) || exit 1
trap 'kill "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
# A desktop of its own with no viewer registered for anything, and no help file here.
mkdir -p "$scratch/data" "$scratch/config"
export XDG_DATA_HOME="$scratch/data" XDG_DATA_DIRS="$scratch/data" \
  XDG_CONFIG_HOME="$scratch/config" XDG_CONFIG_DIRS="$scratch/config"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
cd "$scratch" || exit 1

find_window() {  # exact title; waits up to 10 s
  # A search of its own every tenth of a second: one long search that waits for the
  # window has been seen to miss it for good.
  local began=$SECONDS found=
  while [ -z "$found" ] && [ $((SECONDS - began)) -lt 10 ]; do
    found=$(timeout 2 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$found" ] || sleep 0.1
  done
  echo "$found"
}
gone() {  # window id; waits up to 5 s for it to be unmapped
  for _ in $(seq 50); do
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  return 1
}
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
wait_active() {  # window id; waits up to 5 s for it to take the keyboard
  for _ in $(seq 50); do active_is "$1" && return 0; sleep 0.1; done
  return 1
}
open_contents() {  # Help > Contents, by the mouse; a busy machine may miss the menu once
  for _ in 1 2 3; do
    xdotool mousemove $((left + 88)) $((top + 8)) click 1; sleep 0.4
    xdotool mousemove $((left + 100)) $((top + 32)) click 1
    timeout 3 xdotool search --sync --onlyvisible --name '^VELM Help$' >/dev/null 2>&1 && return
    xdotool key --window "$wid" Escape  # closes the menu if it is still open
  done
}

"$velm" & pid=$!
wid=$(find_window VELM)
[ -n "$wid" ] || { echo "FAIL - the VELM window did not appear"; exit 1; }
left=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
top=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
sleep 0.5

class=$(xprop -id "$wid" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
check "window class \"$class\" is the desktop entry's StartupWMClass \"$wanted\"" \
  test -n "$class" -a "$class" = "$wanted"
check "the window carries its icon" bash -c "xprop -id $wid _NET_WM_ICON | grep -q 'Icon ('"

open_contents
help=$(find_window 'VELM Help')
check "Help > Contents opens the \"VELM Help\" window" test -n "$help"
[ -n "$help" ] || exit 1
check "the help window takes the keyboard" wait_active "$help"
check "it is a window of its own, not one kept over VELM's" \
  bash -c "xprop -id $help WM_TRANSIENT_FOR | grep -q 'not found'"
check "it can be resized" bash -c "! xprop -id $help WM_NORMAL_HINTS | grep -q 'maximum size'"
check "it carries the icon too" bash -c "xprop -id $help _NET_WM_ICON | grep -q 'Icon ('"

xdotool mousemove $((left + 420)) $((top + 130)) click 1  # back to VELM's window, beside the help window
check "a click on VELM's window brings it back to the front" wait_active "$wid"
open_contents
check "a second Contents brings the help window to the front" wait_active "$help"
check "  the same window, not a second one" \
  test "$(xdotool search --onlyvisible --name '^VELM Help$' | wc -l)" -eq 1

xdotool key Escape  # to the help window, which has the keyboard
check "Escape closes the help window" gone "$help"
check "  and VELM goes on" kill -0 "$pid"

open_contents
help=$(find_window 'VELM Help')
check "Contents opens it again" test -n "$help"
xdotool mousemove $((left + 340)) $((top + 19 + 194)) click 1  # Quit
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
check "Quit ends VELM" bash -c "! kill -0 $pid 2>/dev/null"
wait "$pid"; status=$?
check "  with exit status 0 (is $status)" test "$status" -eq 0
check "  and its help window is gone" bash -c "! xdotool search --onlyvisible --name '^VELM Help$' >/dev/null"

[ "$failures" -eq 0 ]
