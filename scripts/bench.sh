#!/usr/bin/env bash
# Builds VELM optimised and runs its benchmarks: the view time and answer latency on the
# offscreen platform and in a real X window (under Xvfb), timed from inside the program
# and, by the exposure meter, from the screen, then VELM beside a plain Qt timer and a Tk
# label (Debian's wish) timed from the screen alone, in blocks taken in turn, idle and
# with every core busy; then start-up time and memory, inside and from launch to the
# window's first pixel on the screen; then views counted in display refreshes on each
# display system learners use (Xvfb, weston, mutter, Xwayland on mutter, sway, KWin), each
# started headless, checked against a client of the same display that logs its refreshes;
# last, the memory over 100,000 sets (the soak), which fails when it grows by more than
# 256 KB after the first thousand.
#   usage: bench.sh [frames|soak]   (only the views counted in refreshes, or only the soak)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
case "${1:-}" in
  "") targets=(velm view_time_bench startup_bench exposure_meter frames_bench soak_bench) ;;
  frames) targets=(frames_bench) ;;
  soak) targets=(soak_bench) ;;
  *) echo "usage: bench.sh [frames|soak]" >&2; exit 2 ;;
esac
velm_need_packages --without-tests xvfb xauth libx11-dev libxext-dev tk weston qt6-wayland \
  mutter kwin-wayland sway xwayland dbus-daemon x11-utils libxcb-damage0-dev
dir="$here/build-bench"
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
cmake --build "$dir" -j"$(velm_jobs)" --target "${targets[@]}" >/dev/null
export QT_LOGGING_RULES='default.warning=false'
meter="$dir/bench/exposure_meter"
x11=(xvfb-run -a -s '-screen 0 1024x768x24')
# 100,000 sets through the real form, offscreen, on a display system of the bench's own
# whose refreshes come as fast as the program takes them: one line, how much the resident
# memory grew after the first thousand sets.
soak() {
  local runtime="${XDG_RUNTIME_DIR:-}" status=0
  [ -n "$runtime" ] || runtime=$(mktemp -d)  # Qt wants one; a login session gives one
  XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen "$dir/bench/soak_bench" || status=$?
  [ "$runtime" = "${XDG_RUNTIME_DIR:-}" ] || rm -rf "$runtime"
  return "$status"
}
if [ "${1:-}" = soak ]; then
  soak
  exit 0
fi
echo "== $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# Each kind of display prints its details, then one line: E of N sets on their planned
# number of refreshes, refreshes missed, sets or blanks discarded; or that it has no frame
# clock; or, where it cannot be started here, why.
frames() {
  local kind out status
  for kind in x11 wayland mutter xwayland sway kwin; do
    status=0
    out=$(bash "$here/tests/run-on-display.sh" "$kind" "$dir/bench/frames_bench" "$kind") || status=$?
    if [ "$status" -eq 77 ]; then
      echo "frames $kind: not run (${out#SKIPPED: test on $kind: })"
    else
      grep -e '^frames' -e '^  ' <<<"$out" || true
      [ "$status" -eq 0 ] || echo "frames $kind: the bench ended with status $status"
    fi
  done
}
if [ "${1:-}" = frames ]; then
  frames
  exit 0
fi
QT_QPA_PLATFORM=offscreen "$dir/bench/view_time_bench"
QT_QPA_PLATFORM=xcb "${x11[@]}" "$dir/bench/view_time_bench" "$meter"
QT_QPA_PLATFORM=offscreen "$dir/bench/startup_bench" 20
QT_QPA_PLATFORM=xcb "${x11[@]}" "$dir/bench/startup_bench" 20 "$meter"
frames
soak
