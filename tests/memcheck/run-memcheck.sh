#!/usr/bin/env bash
# Runs the scripted session under valgrind's memcheck: any memory error, or any block
# definitely lost, fails. (Qt 6.4 on Debian 12 needs no suppressions for it.)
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
  --log-file="$log" "$session"
status=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|suppressed:" "$log"
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "memcheck: the session failed (status $status)"
  exit 1
fi
