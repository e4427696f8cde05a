#!/usr/bin/env bash
# VELM in a Wayland-only session, where nothing but WAYLAND_DISPLAY names the display (no
# DISPLAY, no QT_QPA_PLATFORM), with and without the session's type in XDG_SESSION_TYPE:
# under a headless compositor (weston unless another kind of run-on-display.sh is named)
# the real program opens its window (its title on a top-level surface that the compositor
# puts on its output), says nothing of a missing display, and goes on until it is ended.
# What passed between the program and the compositor is read from the Wayland library's
# own log of the protocol (WAYLAND_DEBUG).
#   usage: run-wayland-session.sh PATH-TO-VELM [wayland|mutter|kwin|sway]
set -uo pipefail
velm="$1"
kind="${2:-wayland}"
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

if [ -z "${VELM_ON_COMPOSITOR:-}" ]; then
  VELM_ON_COMPOSITOR=1 exec bash "$(dirname "$0")/../run-on-display.sh" "$kind" \
    bash "$(realpath "$0")" "$@"
fi

scratch=$(mktemp -d) || exit 1
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT

# opened LOG: the window is up once the compositor has put its surface on an output.
opened() {
  for _ in $(seq 100); do
    grep -q 'set_title("VELM")' "$1" && grep -q -E '^\[[0-9. ]+\] (\{[^}]*\} +)?wl_surface[@#][0-9]+\.enter\(wl_output[@#]' "$1" &&
      return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
alive() { kill -0 "$pid" 2>/dev/null; }
ended() {  # waits up to 10 s for the program; true when it exited 0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then return 1; fi
  wait "$pid"; status=$?
  pid=
  [ "$status" -eq 0 ]
}

for session in none wayland; do
  log="$scratch/$session.log"
  if [ "$session" = none ]; then
    env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE WAYLAND_DEBUG=client \
      QT_LOGGING_RULES='default.warning=false' "$velm" 2>"$log" &
  else
    env -u DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=client \
      QT_LOGGING_RULES='default.warning=false' "$velm" 2>"$log" &
  fi
  pid=$!
  check "session type $session: the window opens on the compositor" opened "$log"
  check "  nothing said of a missing display" bash -c "! grep -q -e 'no display' -e 'cannot open' '$log'"
  check "  the program goes on" alive
  kill -TERM "$pid" 2>/dev/null
  check "  and ends when told, exit status 0" ended
  if [ "$failures" -gt 0 ]; then
    echo "what the program wrote (the protocol log cut to its start and its end):"
    head -n 20 "$log"
    echo ...
    tail -n 10 "$log"
  fi
done

[ "$failures" -eq 0 ]
