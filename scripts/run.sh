#!/usr/bin/env bash
# Builds VELM and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
velm_need_packages --without-tests
cmake -S "$here" -B "$here/build" -DVELM_TESTS=OFF -DVELM_BENCH=OFF >/dev/null
cmake --build "$here/build" --target velm -j"$(velm_jobs)" >/dev/null
exec "$here/build/app/velm"
