#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh in an empty folder and checks it
# without installing it: it is the very file dpkg-buildpackage made, its Depends name the
# Qt 6 widgets library, its program is stripped, it holds every file a desktop install
# needs, lintian finds nothing, and once unpacked its desktop entry starts a program and
# shows an icon that are in the package. Also checks that package.sh refuses, and writes
# nothing, when dpkg-shlibdeps is missing.
# Usage: check-package.sh SOURCE_DIR APP_ID  (APP_ID: the desktop entry's id)
set -uo pipefail
src="$(cd "${1:?usage: check-package.sh SOURCE_DIR APP_ID}" && pwd)"
id="${2:?usage: check-package.sh SOURCE_DIR APP_ID}"
fail() { echo "package check FAILED: $*" >&2; exit 1; }
for tool in dpkg-deb lintian desktop-file-validate appstreamcli readelf sha256sum; do
  command -v "$tool" >/dev/null || fail "$tool not found (Debian packages dpkg, lintian, desktop-file-utils, appstream, binutils, coreutils)"
done
scratch="$(mktemp -d)" || fail "no temporary folder"
trap 'rm -rf "$scratch"' EXIT

# PATH as it is, with every program of the given name left out.
path_without() {
  local farm="$scratch/path-without-$1" dir entry
  mkdir -p "$farm"
  IFS=: read -ra dirs <<<"$PATH"
  for dir in "${dirs[@]}"; do
    for entry in "$dir"/*; do
      [ "${entry##*/}" = "$1" ] || [ -e "$farm/${entry##*/}" ] || ln -s "$entry" "$farm/"
    done
  done
  echo "$farm"
}

# Without dpkg-shlibdeps the package would have an empty Depends: no package at all.
hidden="$scratch/no-shlibdeps"
PATH="$(path_without dpkg-shlibdeps)" "$src/scripts/package.sh" "$hidden" >"$scratch/hidden.out" 2>&1 &&
  fail "package.sh succeeded without dpkg-shlibdeps: $(cat "$scratch/hidden.out")"
grep -q 'dpkg-shlibdeps not found' "$scratch/hidden.out" ||
  fail "package.sh without dpkg-shlibdeps did not say so: $(cat "$scratch/hidden.out")"
compgen -G "$hidden/*.deb" >/dev/null && fail "package.sh wrote a package without dpkg-shlibdeps"

out="$scratch/out"
"$src/scripts/package.sh" "$out" || fail "scripts/package.sh failed"
debs=("$out"/velm_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one velm_*.deb in $out, found: ${debs[*]}"
deb="${debs[0]}"

# dpkg-buildpackage lists what it made, with checksums, in its .changes file.
name="$(basename "$deb")"
changes=("$out"/build-package/velm_*.changes)
[ -f "${changes[0]}" ] || fail "no .changes from dpkg-buildpackage in $out/build-package"
sum="$(sha256sum "$deb" | cut -d' ' -f1)"
sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "${changes[0]}" | grep -Eq "^ $sum [0-9]+ $name\$" ||
  fail "$name is not the package dpkg-buildpackage listed in $(basename "${changes[0]}")"

depends="$(dpkg-deb -f "$deb" Depends)" || fail "dpkg-deb cannot read the control fields"
grep -Eq '(^|, )libqt6widgets6( |,|$)' <<<"$depends" ||
  fail "Depends does not name the Qt 6 widgets library: '$depends'"
grep -Eq '(^|, )qt6-base(-private)?-abi \(= [0-9.]+\)' <<<"$depends" ||
  fail "Depends does not name the build of Qt whose private header the program uses: '$depends'"

listing="$(dpkg-deb -c "$deb" | awk '{print $NF}')" || fail "dpkg-deb cannot list the package"
for f in usr/bin/velm usr/share/applications/$id.desktop \
  usr/share/icons/hicolor/scalable/apps/velm.svg usr/share/metainfo/$id.metainfo.xml \
  usr/share/doc/velm/copyright usr/share/doc/velm/changelog.Debian.gz usr/share/man/man1/velm.1.gz; do
  grep -qx "\./$f" <<<"$listing" || fail "the package lacks $f"
done

findings="$(lintian --fail-on error,warning "$deb" 2>"$scratch/lintian.err")" ||
  fail "lintian: $findings $(cat "$scratch/lintian.err")"
[ -z "$findings" ] || fail "lintian: $findings"

root="$scratch/unpacked"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate on the packaged desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate on the packaged metainfo"
entry() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
exec_line="$(entry Exec)"
program="${exec_line%% *}"
[[ "$program" == /* ]] || program="/usr/bin/$program"
[ -f "$root$program" ] && [ -x "$root$program" ] ||
  fail "the desktop entry's Exec=$exec_line is not a program in the package"
# Its debugging symbols belong in the separate debug package.
readelf -S "$root$program" | grep -Eq ' \.(symtab|debug_info) ' && fail "$program in the package is not stripped"
icon="$(entry Icon)"
compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null ||
  fail "the desktop entry's Icon=$icon is not an icon in the package"
echo "package check passed: $(basename "$deb"), Depends: $depends"
