#!/usr/bin/env bash
# Makes the README's screenshots of the real window under a virtual X server: the
# window as it starts, a set of words on view, the question, and a verdict; then the help
# window with VELM's guide at 96 dpi and at twice the scale (QT_SCALE_FACTOR=2).
#   usage: screenshot.sh [OUT]             the README's, into OUT (docs/)
#          screenshot.sh --desktops [OUT]  the whole screen of 1024 x 768 with the question
#            on view and the help window open, at scale 1 and 2: on X11 (Xvfb with openbox)
#            and on weston, and at scale 1 on KWin (both headless); into OUT
#            (build/screenshots). mutter lets a client take no picture of its screen.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
if [ "${1:-}" = --desktops ]; then
  velm_need_packages imagemagick  # with the tests' own: the compositors, xdotool, python3-gi
  out="$(realpath -m "${2:-$here/build/screenshots}")"
  mkdir -p "$out"
  cmake -S "$here" -B "$here/build" >/dev/null
  cmake --build "$here/build" --target velm wayland_window_tests -j"$(velm_jobs)" >/dev/null
  exec bash "$here/scripts/screenshot-desktops.sh" "$here/build" "$out"
fi
velm_need_packages --without-tests xvfb xauth xdotool imagemagick
out="${1:-$here/docs}"
mkdir -p "$out"
cmake -S "$here" -B "$here/build" >/dev/null
cmake --build "$here/build" --target velm -j"$(velm_jobs)" >/dev/null

if [ -z "${VELM_IN_XVFB:-}" ]; then
  VELM_IN_XVFB=1 xvfb-run -a -s '-screen 0 640x400x24 -dpi 96' "$0" "$out"
  for scale in 1 2; do
    VELM_IN_XVFB=help VELM_SCALE=$scale xvfb-run -a -s '-screen 0 1280x1280x24 -dpi 96' "$0" "$out"
  done
  echo "screenshots in $out"
  exit 0
fi

# The help window: Help > Contents where there is no help file, run from a folder with a
# plain name so that its first line reads well.
if [ "$VELM_IN_XVFB" = help ]; then
  scale="$VELM_SCALE"
  place=/tmp/velm-help-shot
  rm -rf "$place" && mkdir -p "$place/home" "$place/bin" && cp "$here/build/app/velm" "$place/bin/"
  cd "$place/home"
  QT_SCALE_FACTOR=$scale "$place/bin/velm" &
  pid=$!
  trap 'kill $pid 2>/dev/null; rm -rf "$place"' EXIT
  wid=$(xdotool search --sync --onlyvisible --name '^VELM$' | head -n 1)
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 88 * scale)) $((Y + 8 * scale)) click 1; sleep 0.4
  xdotool mousemove $((X + 100 * scale)) $((Y + 32 * scale)) click 1
  help=$(xdotool search --sync --onlyvisible --name '^VELM Help$' | head -n 1)
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$help")"
  name=velm-help.png
  [ "$scale" = 1 ] || name="velm-help-x$scale.png"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$name"
  exit 0
fi

"$here/build/app/velm" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(xdotool search --sync --onlyvisible --name '^VELM$' | head -n 1)
# With no window manager nothing makes the window active, and only an active window
# shows which control has the keyboard.
xdotool windowfocus --sync "$wid"
sleep 0.5
shoot() { import -window root -crop "$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')+$(xdotool getwindowgeometry "$wid" | awk -F'[ ,]+' '/Position/ {print $3"+"$4}')" +repage "$out/$1"; }
shoot velm-waiting.png
xdotool windowfocus --sync "$wid" key space   # Go has the focus at start
sleep 0.3
shoot velm-words.png
sleep 1.4
shoot velm-question.png
xdotool windowfocus --sync "$wid" type y
sleep 0.2
shoot velm-verdict.png
