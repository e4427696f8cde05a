#!/usr/bin/env bash
# Manual check after installing the package: starts the installed velm under Xvfb and
# waits for its visible "VELM" window, then ends it. Needs xvfb and xdotool.
set -uo pipefail
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a bash "$0" "$@"; fi
prog="$(command -v velm)" || { echo "velm is not installed" >&2; exit 1; }
"$prog" & pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT
# A search of its own every tenth of a second: one long search that waits for the window
# has been seen to miss it for good.
wid=
for _ in $(seq 300); do
  wid="$(timeout 2 xdotool search --onlyvisible --name '^VELM$' 2>/dev/null | head -n1)"
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -n "$wid" ]; then
  echo "$prog started: window $wid, $(xprop -id "$wid" WM_CLASS)"
else
  echo "no visible VELM window from $prog" >&2; exit 1
fi
