#!/usr/bin/env bash
# Runs one test command as a client of a display system of its own, started headless for
# it and ended afterwards: each one Debian ships and learners run.
#   x11       Xvfb (run-in-xvfb.sh)
#   wayland   weston (run-in-weston.sh)
#   mutter    GNOME's mutter, a 1024x768 virtual monitor, in a D-Bus session of its own
#   kwin      KDE's KWin, a 1024x768 virtual output, in a D-Bus session of its own
#   sway      sway on wlroots' headless backend (it refuses to run as root: as the root
#             user, sway runs as the user nobody; the command stays as it was started)
#   xwayland  an X server (Xwayland, rootless) that is itself a client of mutter
# Exit 77 (skipped), with a line saying why, only when the display system is not installed
# or cannot be started; the command's own status otherwise. The command finds the display
# in WAYLAND_DISPLAY (or DISPLAY), QT_QPA_PLATFORM set to match, and the kind in
# VELM_TEST_DISPLAY.
#   usage: run-on-display.sh KIND COMMAND ARGS...
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -ge 2 ] || { echo "usage: run-on-display.sh x11|wayland|mutter|kwin|sway|xwayland COMMAND ARGS..." >&2; exit 2; }
kind=$1
shift
export VELM_TEST_DISPLAY=$kind
case "$kind" in
  x11) exec bash "$here/run-in-xvfb.sh" "$@" ;;
  wayland) exec bash "$here/run-in-weston.sh" "$@" ;;
  mutter | kwin | sway | xwayland) ;;
  *) echo "run-on-display.sh: no display system called '$kind'" >&2; exit 2 ;;
esac

skip() {
  echo "SKIPPED: test on $kind: $*"
  exit 77
}
need() {  # program, Debian package
  command -v "$1" >/dev/null || skip "$1 is not installed; Debian package $2"
}
case "$kind" in
  mutter) need mutter mutter; need dbus-daemon dbus-daemon ;;
  kwin) need kwin_wayland kwin-wayland; need dbus-daemon dbus-daemon ;;
  sway) need sway sway ;;
  xwayland) need mutter mutter; need dbus-daemon dbus-daemon; need Xwayland xwayland
            need xprop x11-utils ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/velm-$kind.XXXXXX") || exit 1
chmod 755 "$work"
pids=()
# shellcheck disable=SC2317  # run from the EXIT trap
end_all() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${pids[i]}" 2>/dev/null
    for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap end_all EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="velm-$kind-$$"
log="$work/compositor.log"

# up SOCKET-PATH PID: waits (10 s at most) for a compositor's socket.
up() {
  for _ in $(seq 100); do
    [ -S "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
failed() {  # why a compositor did not start, from its log
  local why
  why=$(grep -i -m1 -e error -e fatal -e fail -e 'not permitted' "$log")
  skip "$1 did not start${why:+: $why}"
}

# mutter and KWin want a session bus: one of their own, ended with them.
session_bus() {
  local reply
  reply=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
    --address="unix:path=$work/bus" 2>"$log") || skip "no D-Bus session bus could be started"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
  pids+=("$(sed -n 2p <<<"$reply")")
}

start_mutter() {
  session_bus
  mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 \
    --wayland-display "$socket" >"$log" 2>&1 &
  pids+=($!)
  up "$XDG_RUNTIME_DIR/$socket" "$!" || failed mutter
}

case "$kind" in
  mutter)
    start_mutter
    ;;
  kwin)
    # The installed binary carries a file capability, which a container without that
    # capability refuses to run; KWin takes its own Qt platform only when its file is
    # called kwin_wayland. A plain copy of that name runs everywhere.
    mkdir "$work/bin"
    cp "$(command -v kwin_wayland)" "$work/bin/kwin_wayland"
    session_bus
    "$work/bin/kwin_wayland" --virtual --width 1024 --height 768 \
      --socket "$socket" >"$log" 2>&1 &
    pids+=($!)
    up "$XDG_RUNTIME_DIR/$socket" "$!" || failed kwin
    ;;
  sway)
    printf 'output HEADLESS-1 resolution 1024x768\n' >"$work/config"
    chmod 644 "$work/config"
    as=()
    if [ "$(id -u)" -eq 0 ]; then
      command -v setpriv >/dev/null || skip "sway will not run as root, and setpriv is missing"
      chown nobody:nogroup "$XDG_RUNTIME_DIR"
      as=(setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME="$work")
    fi
    # sway picks its socket's name itself (wayland-N in its runtime folder).
    "${as[@]}" env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WLR_BACKENDS=headless WLR_RENDERER=pixman \
      WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/config" >"$log" 2>&1 &
    pids+=($!)
    socket=
    for _ in $(seq 100); do
      socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n 1)
      [ -n "$socket" ] && break
      kill -0 "${pids[0]}" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$socket" ] || failed sway
    ;;
  xwayland)
    start_mutter
    # A rootless X server on mutter, with a display number it finds free itself.
    WAYLAND_DISPLAY="$socket" Xwayland -displayfd 3 -noreset -nolisten tcp \
      3>"$work/display" >"$work/xwayland.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      [ -s "$work/display" ] && break
      kill -0 "$!" 2>/dev/null || break
      sleep 0.1
    done
    number=$(tr -dc '0-9' <"$work/display")
    [ -n "$number" ] && xprop -display ":$number" -root >/dev/null 2>&1 || {
      log="$work/xwayland.log"
      failed Xwayland
    }
    ;;
esac

if [ "$kind" = xwayland ]; then
  export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  echo "Xwayland on $DISPLAY, a client of mutter on $socket"
else
  export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
  unset DISPLAY
  echo "$kind on $socket"
fi
"$@"
