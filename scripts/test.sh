#!/usr/bin/env bash
# Builds VELM and runs every test: once as built for use, once under the address and
# undefined-behaviour sanitizers.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
velm_need_packages  # with the tests' own, which debian/control marks <!nocheck>
jobs="$(velm_jobs)"
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='default.warning=false'

run_suite() {  # build dir, extra cmake options...
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

echo "== tests =="
run_suite "$here/build-tests"
echo "== tests under address and undefined-behaviour sanitizers =="
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run_suite "$here/build-asan" -DVELM_SANITIZE=ON -DVELM_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
echo "All tests passed."
