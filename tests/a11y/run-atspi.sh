#!/bin/bash
# Runs screen_reader_round.py against the real velm under its own Xvfb, D-Bus session and
# AT-SPI bus. Exit 0: all checks passed; 77: skipped, no X server could be started.
#   usage: run-atspi.sh PATH-TO-VELM
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
  echo "run-atspi.sh: $*" >&2
  exit 1
}

# Inside the X server: notes that it is up, then opens the D-Bus session. The AT-SPI bus
# started from that session puts its socket in the scratch folder, not under ~.
in_display() {
  export XDG_RUNTIME_DIR=$2/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset AT_SPI_BUS_ADDRESS  # a desktop's own AT-SPI bus, if this runs inside one
  exec dbus-run-session -- bash "${BASH_SOURCE[0]}" --round "$@"
}

# Ends velm: TERM, then KILL if it is still there after 5 s.
velm_pid=
# shellcheck disable=SC2317  # run from the EXIT trap
end_velm() {
  local pid=$velm_pid
  [ -n "$pid" ] || return 0
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
}

# Inside the D-Bus session: the AT-SPI bus, then velm, then the client.
run_round() {
  local velm=$1 work=$2

  # Qt's bridge only connects to an AT-SPI bus that is already there when velm starts (it
  # watches for one; it does not start one). Asking for the bus's address starts it
  # through D-Bus activation and returns once it is up; the registry on it is started
  # the same way when velm first registers.
  timeout 20 dbus-send --session --print-reply=literal --reply-timeout=15000 \
    --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >"$work/a11y-bus" ||
    fail "the AT-SPI bus did not start (at-spi2-core)"
  echo "AT-SPI bus: $(tr -d ' ' <"$work/a11y-bus")"

  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$velm" >"$work/velm.log" 2>&1 &
  velm_pid=$!
  trap end_velm EXIT  # whatever becomes of the client

  env -u PYTHONHOME -u PYTHONPATH timeout 90 /usr/bin/python3 -u \
    "$here/screen_reader_round.py" "$velm_pid"
  local rc=$?
  [ "$rc" -eq 124 ] && echo "run-atspi.sh: the client took longer than 90 s" >&2
  if [ "$rc" -ne 0 ] && [ -s "$work/velm.log" ]; then
    echo "--- velm's output:" >&2
    cat "$work/velm.log" >&2
  fi
  [ "$rc" -eq 77 ] && rc=1  # only a missing X server makes this test a skip
  return "$rc"
}

case "${1:-}" in
  --in-display)
    shift
    in_display "$@"
    ;;
  --round)
    shift
    run_round "$@"
    exit $?
    ;;
esac

[ $# -eq 1 ] || fail "usage: run-atspi.sh PATH-TO-VELM"
velm=$(realpath "$1" 2>/dev/null)
if [ ! -f "$velm" ] || [ ! -x "$velm" ]; then fail "no velm program at $1"; fi

for tool in dbus-run-session dbus-send dbus-daemon; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian package dbus)"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the AT-SPI bus launcher is missing (Debian package at-spi2-core)"
env -u PYTHONHOME -u PYTHONPATH /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  fail "/usr/bin/python3 cannot import pyatspi (Debian packages python3-pyatspi gir1.2-atspi-2.0)"

work=$(mktemp -d "${TMPDIR:-/tmp}/velm-a11y.XXXXXX") || fail "cannot make a scratch folder"
trap 'rm -rf "$work"' EXIT

# The X server's own launcher exits 77 (skipped) only when no X server can be started.
timeout 110 bash "$here/../run-in-xvfb.sh" bash "${BASH_SOURCE[0]}" --in-display "$velm" "$work"
