#!/usr/bin/env bash
# The screenshots of scripts/screenshot.sh --desktops: VELM with the question on view and
# its help window open, the whole screen of 1024 x 768. On X11 the program opens the help
# window from the keyboard as a learner would; a headless Wayland compositor takes no
# input, so there the Wayland window tests open it and take the picture once the
# compositor has placed it (VELM_TEST_SHOOT).
#   usage: screenshot-desktops.sh BUILD-DIR OUT-DIR
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "$1")"
out="$(realpath -m "$2")"
velm="$build/app/velm"
tests="$build/tests/desktop/wayland_window_tests"
export QT_LOGGING_RULES='default.warning=false'
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

# On X11, under openbox: Go, the view time, then Help > Contents by F10, Right and Enter.
x11() {  # scale
  local shot="$out/x11-help-x$1.png"
  VELM_SHOT="$shot" QT_SCALE_FACTOR="$1" bash "$here/tests/run-in-xvfb.sh" --openbox bash -c '
    cd "$0" && "$1" & pid=$!
    xdotool search --sync --onlyvisible --name "^VELM\$" >/dev/null
    sleep 0.5; xdotool key space; sleep 1.8; xdotool key F10 Right Return; sleep 1
    import -window root "$VELM_SHOT"; kill $pid' "$scratch" "$velm" >/dev/null
  echo "$shot"
}

# weston, started here at the size asked (in its own pixels), with its screenshooter.
weston_shot() {  # scale
  local runtime="$scratch/weston-$1" shot="$out/weston-help-x$1.png"
  mkdir -m 700 "$runtime"
  XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --socket=shots \
    --idle-time=0 --no-config --debug --width=$((1024 / $1)) --height=$((768 / $1)) --scale="$1" \
    >"$runtime/log" 2>&1 &
  local weston=$!
  for _ in $(seq 100); do [ -S "$runtime/shots" ] && break; sleep 0.1; done
  XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=shots QT_QPA_PLATFORM=wayland VELM_TEST_DISPLAY=wayland \
    VELM_WESTON_DEBUG=1 VELM_TEST_NEW_WINDOWS=random \
    VELM_TEST_SHOOT="cd '$runtime' && weston-screenshooter && mv wayland-screenshot-*.png '$shot'" \
    "$tests" --gtest_filter='HelpWindowOnWayland.*' >"$runtime/tests.log" 2>&1
  grep -h 'wayland, screen' "$runtime/tests.log"
  kill "$weston"; wait "$weston" 2>/dev/null
  [ -f "$shot" ] && echo "$shot"
}

# KWin through its screenshot interface, which a test client may use with KWin's
# permission checks off; the picture comes down a pipe as raw pixels.
kwin_shot() {
  local shot="$out/kwin-help-x1.png"
  KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 VELM_TEST_NEW_WINDOWS=middle \
    VELM_TEST_SHOOT="/usr/bin/python3 '$here/scripts/kwin-screenshot.py' '$scratch/kwin.raw' && convert -size 1024x768 -depth 8 bgra:'$scratch/kwin.raw' '$shot'" \
    bash "$here/tests/run-on-display.sh" kwin "$tests" --gtest_filter='HelpWindowOnWayland.*' \
    >"$scratch/kwin.log" 2>&1
  grep -h 'kwin, screen' "$scratch/kwin.log"
  [ -f "$shot" ] && echo "$shot"
}

x11 1
x11 2
weston_shot 1
weston_shot 2
kwin_shot
echo "mutter: no picture (it lets a client take none of its screen)"
