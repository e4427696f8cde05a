#!/usr/bin/env bash
# Runs the scripted session under valgrind's memcheck: any memory error, or any block
# definitely lost, fails. qt.supp names the one leak Qt itself leaves at exit.
set -uo pipefail
session="$1"
if ! command -v valgrind >/dev/null; then
  echo "skipped: valgrind is not installed"
  exit 77
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='default.warning=false' \
  valgrind --tool=memcheck --error-exitcode=3 --leak-check=full \
  --errors-for-leak-kinds=definite --show-leak-kinds=definite \
  --suppressions="$(dirname "$0")/qt.supp" \
  --log-file="$log" "$session"
status=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|suppressed:" "$log"
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "memcheck: the session failed (status $status)"
  exit 1
fi
