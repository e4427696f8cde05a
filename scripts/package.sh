#!/usr/bin/env bash
# Builds VELM optimised and makes its Debian package, velm_<version>_<arch>.deb, with the
# run-time dependencies that dpkg-shlibdeps reads from the program. Stops with one line
# and writes no package when anything a correct package needs is missing.
# Usage: package.sh [FOLDER]  (FOLDER gets the build in build-package/ and the .deb;
#                              the top of the source tree unless given)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
die() { echo "package.sh: $*; no package written" >&2; exit 1; }

velm_need_packages "${VELM_BUILD_PACKAGES[@]}" dpkg-dev
# Without dpkg-shlibdeps a package would have no Depends and fail to start where Qt is
# not installed; the other tools make, strip and compress it.
declare -A from=([cmake]=cmake [dpkg-parsechangelog]=dpkg-dev [dpkg-buildflags]=dpkg-dev
  [dpkg-shlibdeps]=dpkg-dev [dpkg-gencontrol]=dpkg-dev [dpkg-deb]=dpkg [objdump]=binutils
  [strip]=binutils [gzip]=gzip [md5sum]=coreutils)
for tool in "${!from[@]}"; do
  command -v "$tool" >/dev/null || die "$tool not found (Debian package ${from[$tool]})"
done

umask 022
out="${1:-$here}"
mkdir -p "$out" && out="$(cd "$out" && pwd)"
rm -f "$out"/velm_*.deb
build="$out/build-package"
root="$build/root"
control_dir="$build/control"
debian="$here/packaging/debian"

version="$(dpkg-parsechangelog -l "$debian/changelog" -SVersion)" ||
  die "cannot read the version from packaging/debian/changelog"
program_version="$(sed -n 's/^project(velm VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[ "${version%-*}" = "$program_version" ] ||
  die "packaging/debian/changelog is at $version but CMakeLists.txt at $program_version"

# All of Debian's hardening flags; no debug information, since the program is stripped.
flags() {
  DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get "$1"
}
cmake -S "$here" -B "$build/cmake" -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF \
  -DVELM_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS) -Wl,--as-needed" >/dev/null ||
  die "cmake could not set up the build in $build/cmake"
cmake --build "$build/cmake" -j"$(velm_jobs)" >/dev/null || die "the build failed"

rm -rf "$root" "$control_dir"
DESTDIR="$root" cmake --install "$build/cmake" >/dev/null || die "cmake --install failed"
program="$root/usr/bin/velm"
[ -f "$program" ] || die "the install holds no usr/bin/velm"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$program" ||
  die "strip failed on usr/bin/velm"
doc="$root/usr/share/doc/velm"
mkdir -p "$doc"
cp "$debian/copyright" "$doc/copyright"
gzip -9n <"$debian/changelog" >"$doc/changelog.Debian.gz"
mkdir -p "$root/usr/share/lintian/overrides"
cp "$debian/velm.lintian-overrides" "$root/usr/share/lintian/overrides/velm"
gzip -9nf "$root/usr/share/man/man1/velm.1" || die "the install holds no manual page"
find "$root" -type d -exec chmod 755 {} + && find "$root" -type f -exec chmod 644 {} +
chmod 755 "$program"

# dpkg-shlibdeps reads debian/control from the folder it runs in.
mkdir -p "$control_dir/debian" "$root/DEBIAN"
cp "$debian/control" "$control_dir/debian/control"
(cd "$control_dir" && dpkg-shlibdeps -Tsubstvars "$program") ||
  die "dpkg-shlibdeps could not find the program's run-time dependencies"
grep -q '^shlibs:Depends=.' "$control_dir/substvars" ||
  die "dpkg-shlibdeps found no run-time dependencies for usr/bin/velm"
# The frame clock reaches the window's Wayland surface through a private header of Qt, so
# the program holds only with the very Qt it was built with: Qt's core library names that
# build (qt6-base-private-abi on Debian 13; on Debian 12 qt6-base-abi, which Debian's own
# users of Qt's private headers depend on).
provides="$(dpkg-query -W -f='${Provides}\n' 'libqt6core6*' 2>/dev/null | tr ',' '\n' || true)"
abi() { grep -oE "$1 \\(= [^)]+\\)" <<<"$provides" | head -n1 || true; }
qt_abi="$(abi qt6-base-private-abi)"
[ -n "$qt_abi" ] || qt_abi="$(abi qt6-base-abi)"
[ -n "$qt_abi" ] || die "the installed Qt core library names no ABI of its build"
echo "qt:PrivateAbi=$qt_abi" >>"$control_dir/substvars"
(cd "$control_dir" && dpkg-gencontrol -pvelm -l"$debian/changelog" -Tsubstvars -ffiles \
  -P"$root") || die "dpkg-gencontrol could not write the package's control file"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

arch="$(sed -n 's/^Architecture: //p' "$root/DEBIAN/control")"
name="velm_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$root" "$build/$name" >/dev/null || die "dpkg-deb failed"
mv "$build/$name" "$out/$name"
echo "Wrote $out/$name"
[ "$out" = "$PWD" ] && shown="./$name" || shown="$out/$name"
echo "Install it (as root) with: apt-get install $shown"
