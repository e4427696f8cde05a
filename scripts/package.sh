#!/usr/bin/env bash
# Makes VELM's Debian package, velm_<version>_<arch>.deb, the Debian way: installs the
# build packages debian/control lists, then builds a copy of the sources with
# dpkg-buildpackage (debhelper with CMake, tests off), which takes the run-time
# dependencies from the program through dpkg-shlibdeps. Stops with one line and writes no
# package when anything a correct package needs is missing.
# Usage: package.sh [FOLDER]  (FOLDER gets the build in build-package/ and the .deb;
#                              the top of the source tree unless given)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
die() { echo "package.sh: $*; no package written" >&2; exit 1; }

velm_need_packages --without-tests
# Without dpkg-shlibdeps a package would have no Depends and fail to start where Qt is
# not installed; the other tools build it.
declare -A from=([dpkg-buildpackage]=dpkg-dev [dpkg-parsechangelog]=dpkg-dev
  [dpkg-shlibdeps]=dpkg-dev [dpkg-deb]=dpkg [dh]=debhelper [cmake]=cmake [tar]=tar)
for tool in "${!from[@]}"; do
  command -v "$tool" >/dev/null || die "$tool not found (Debian package ${from[$tool]})"
done

version="$(dpkg-parsechangelog -l "$here/debian/changelog" -SVersion)" ||
  die "cannot read the version from debian/changelog"
program_version="$(sed -n 's/^project(velm VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[ "${version%-*}" = "$program_version" ] ||
  die "debian/changelog is at $version but CMakeLists.txt at $program_version"

umask 022
out="${1:-$here}"
mkdir -p "$out" && out="$(cd "$out" && pwd)"
rm -f "$out"/velm_*.deb
build="$out/build-package"
tree="$build/velm-$program_version"
rm -rf "$build"
mkdir -p "$tree"

# dpkg-buildpackage writes into the tree it builds and its results beside it, so it builds
# a copy: the sources stay as they are, and nothing of an earlier build is left over.
skip=(--exclude=./.git --exclude='./build*' --exclude='./obj-*' --exclude='./velm_*.deb')
[[ "$build" != "$here"/* ]] || skip+=(--exclude="./${build#"$here"/}")
tar -C "$here" "${skip[@]}" -cf - . | tar -C "$tree" -xf - || die "cannot copy the sources to $tree"

log="$build/dpkg-buildpackage.log"
if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b -Pnocheck -j"$(velm_jobs)") >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  die "dpkg-buildpackage failed (the whole log: $log)"
fi

debs=("$build/velm_${version}"_*.deb)
[ -f "${debs[0]}" ] || die "dpkg-buildpackage made no velm_${version}_*.deb in $build"
deb="${debs[0]}"
depends="$(dpkg-deb -f "$deb" Depends)"
[ -n "$depends" ] || die "the built package has no run-time Depends"
name="$(basename "$deb")"
mv "$deb" "$out/$name"
echo "Wrote $out/$name"
[ "$out" = "$PWD" ] && shown="./$name" || shown="$out/$name"
echo "Install it (as root) with: apt-get install $shown"
