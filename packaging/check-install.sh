#!/usr/bin/env bash
# Installs a build into a fresh temporary prefix and checks the program, desktop entry,
# icon, metainfo and manual page are there and the first two pass desktop-file-validate
# and appstreamcli validate.
# Usage: check-install.sh BUILD_DIR APP_ID
set -uo pipefail
build="${1:?usage: check-install.sh BUILD_DIR APP_ID}"
id="${2:?usage: check-install.sh BUILD_DIR APP_ID}"
fail() { echo "install check FAILED: $*" >&2; exit 1; }

for tool in cmake desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool not found (Debian packages desktop-file-utils, appstream)"
done
cmake --build "$build" --target velm >/dev/null || fail "could not build velm in $build"
prefix="$(mktemp -d)" || fail "no temporary folder"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install into $prefix"

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
for f in "$prefix/bin/velm" "$desktop" "$prefix/share/icons/hicolor/scalable/apps/velm.svg" \
  "$metainfo" "$prefix/share/man/man1/velm.1"; do
  [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
[ -x "$prefix/bin/velm" ] || fail "bin/velm is not executable"
desktop-file-validate "$desktop" || fail "desktop-file-validate on ${desktop#"$prefix"/}"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate on ${metainfo#"$prefix"/}"
echo "install check passed: bin/velm, $id.desktop, velm.svg, $id.metainfo.xml, velm.1"
