#!/usr/bin/env bash
# Builds VELM optimised and runs its benchmarks: the view time and answer latency on the
# offscreen platform and in a real X window (under Xvfb), then start-up time and memory.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
velm_need_packages "${VELM_BUILD_PACKAGES[@]}" xvfb xauth
dir="$here/build-bench"
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
cmake --build "$dir" -j"$(velm_jobs)" --target view_time_bench startup_bench >/dev/null
export QT_LOGGING_RULES='default.warning=false'
echo "== $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores"
QT_QPA_PLATFORM=offscreen "$dir/bench/view_time_bench"
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1024x768x24' "$dir/bench/view_time_bench"
QT_QPA_PLATFORM=offscreen "$dir/bench/startup_bench" 20
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1024x768x24' "$dir/bench/startup_bench" 20
