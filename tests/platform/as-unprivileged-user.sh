#!/usr/bin/env bash
# Runs a command as the unprivileged user "nobody" when started as the superuser (who may
# read any file, whatever its permissions), else as it is.
# Usage: as-unprivileged-user.sh COMMAND [ARG...]
set -uo pipefail
[ "$(id -u)" -ne 0 ] && exec "$@"
command -v setpriv >/dev/null || { echo "setpriv (util-linux) is missing" >&2; exit 1; }
if ! setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$1"; then
  echo "SKIPPED: the user nobody cannot reach $1 (a private build folder)"
  exit 77
fi
exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME=/tmp "$@"
