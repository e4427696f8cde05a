#!/usr/bin/env bash
# Runs one test command as a client of a private headless weston (pixman renderer, its own
# socket and runtime folder), and ends weston afterwards. Exit 77 (skipped) only when no
# weston can be started; the command's own status otherwise.
#   usage: run-in-weston.sh COMMAND ARGS...
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: run-in-weston.sh COMMAND ARGS..." >&2; exit 2; }

skip() {
  echo "SKIPPED: Wayland test: no weston could be started ($*)"
  exit 77
}
command -v weston >/dev/null || skip "weston is not installed; Debian package weston"

work=$(mktemp -d "${TMPDIR:-/tmp}/velm-wayland.XXXXXX") || exit 1
weston_pid=
# shellcheck disable=SC2317  # run from the EXIT trap
end_all() {
  if [ -n "$weston_pid" ]; then
    kill -TERM "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap end_all EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="velm-$$"
# Weston 12 and later name the backend and the renderer; weston 10 takes the module's
# file name and --use-pixman.
major=$(weston --version 2>/dev/null | sed -n 's/^weston \([0-9]*\).*/\1/p')
if [ "${major:-0}" -ge 12 ]; then
  options=(--backend=headless --renderer=pixman)
else
  options=(--backend=headless-backend.so --use-pixman)
fi
# VELM_WESTON_DEBUG set: weston's debugging protocols too, through which a test learns
# where weston put its windows (weston-debug) and takes screenshots (weston-screenshooter).
[ -n "${VELM_WESTON_DEBUG:-}" ] && options+=(--debug)
weston "${options[@]}" --socket="$socket" --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
  why=$(grep -i -m1 -e error -e fatal -e fail "$work/weston.log")
  kill -TERM "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  weston_pid=
  skip "weston${why:+: $why}"
fi
echo "weston on $socket"
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
unset DISPLAY
"$@"
