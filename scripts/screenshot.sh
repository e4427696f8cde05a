#!/usr/bin/env bash
# Makes the README's screenshots of the real window under a virtual X server: the
# window as it starts, a set of words on view, the question, and a verdict.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
velm_need_packages "${VELM_BUILD_PACKAGES[@]}" xvfb xauth xdotool imagemagick
out="${1:-$here/docs}"
mkdir -p "$out"
cmake -S "$here" -B "$here/build" >/dev/null
cmake --build "$here/build" --target velm -j"$(velm_jobs)" >/dev/null

if [ -z "${VELM_IN_XVFB:-}" ]; then
  VELM_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 640x400x24' "$0" "$out"
fi

"$here/build/app/velm" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(xdotool search --sync --onlyvisible --name '^VELM$' | head -n 1)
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
echo "screenshots in $out"
