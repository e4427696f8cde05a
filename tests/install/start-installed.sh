#!/usr/bin/env bash
# Manual check after installing the package: starts the installed velm under Xvfb and
# waits for its visible "VELM" window, then ends it. Needs xvfb and xdotool.
set -uo pipefail
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a bash "$0" "$@"; fi
prog="$(command -v velm)" || { echo "velm is not installed" >&2; exit 1; }
"$prog" & pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT
if wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^VELM$' | head -n1)" && [ -n "$wid" ]; then
  echo "$prog started: window $wid, $(xprop -id "$wid" WM_CLASS)"
else
  echo "no visible VELM window from $prog" >&2; exit 1
fi
