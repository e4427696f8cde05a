# shellcheck shell=bash
# Shared by the run, test and package commands: makes sure the Debian packages they need
# are installed. What a build needs is listed once, as the Build-Depends of debian/control,
# and apt picks from it the packages that exist on the Debian release at hand. As root
# this installs what is missing; otherwise it prints the one command to run and stops:
# with sudo where sudo is installed, else with su, which asks for the root password (a
# Debian install given a root password has no sudo).

velm_source="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The packages apt would install for the list (no root needed to ask), on one line.
# Fails when apt cannot tell, as on a machine with no package lists yet.
velm_build_packages_missing() {  # apt-get build-dep options...
  local plan
  plan="$(apt-get -s build-dep "$@" "$velm_source" 2>/dev/null)" || return 1
  sed -n 's/^Inst \([^ ]*\).*/\1/p' <<<"$plan" | paste -sd' ' -
}

# velm_need_packages [--without-tests] [PACKAGE...]: the build packages of debian/control,
# without those only the tests need when asked, and the packages named.
velm_need_packages() {
  local profile=()
  if [ "${1:-}" = --without-tests ]; then
    profile=(-P nocheck)
    shift
  fi
  local missing=() pkg new known=1
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  new="$(velm_build_packages_missing "${profile[@]}")" || known=0
  [ "$known" = 1 ] && [ -z "$new" ] && [ ${#missing[@]} -eq 0 ] && return 0

  if [ "$(id -u)" -ne 0 ]; then
    local steps=()
    [ "$known" = 1 ] || steps+=("apt-get update")
    [ "$known" = 1 ] && [ -z "$new" ] ||
      steps+=("apt-get build-dep -y ${profile[*]:+${profile[*]} }$(printf %q "$velm_source")")
    [ ${#missing[@]} -eq 0 ] || steps+=("apt-get install -y ${missing[*]}")
    local line="${steps[0]}" step
    for step in "${steps[@]:1}"; do line+=" && $step"; done
    echo "VELM needs more Debian packages first; run:" >&2
    if command -v sudo >/dev/null; then
      echo "  ${line//apt-get/sudo apt-get}" >&2
    else
      echo "  su -c '$line'" >&2
    fi
    exit 1
  fi

  export DEBIAN_FRONTEND=noninteractive
  # Another apt run (an update in the background, say) holds the lock for a while.
  local apt=(apt-get -o DPkg::Lock::Timeout=600 -y --no-install-recommends)
  # A fresh install has no package lists yet, and old lists may name packages the
  # mirror no longer has: then the lists are fetched first.
  if [ "$known" = 0 ]; then
    "${apt[@]}" update >/dev/null || { echo "apt-get update failed" >&2; exit 1; }
    new="$(velm_build_packages_missing "${profile[@]}")" || {
      echo "apt cannot find the build packages of debian/control:" >&2
      apt-get -s build-dep "${profile[@]}" "$velm_source" 2>&1 | grep '^E:' >&2
      exit 1
    }
  fi
  local all
  read -ra all <<<"$new ${missing[*]}"
  echo "Installing ${#all[@]} Debian packages: ${all[*]} ..." >&2
  if ! velm_install "$new" >/dev/null 2>&1; then
    "${apt[@]}" update >/dev/null && velm_install "$new" >/dev/null
  fi
}

# Installs the build packages when any are new, then the missing ones named.
velm_install() {  # (uses apt, profile and missing of velm_need_packages)
  { [ -z "$1" ] || "${apt[@]}" build-dep "${profile[@]}" "$velm_source"; } &&
    { [ ${#missing[@]} -eq 0 ] || "${apt[@]}" install "${missing[@]}"; }
}

# Build jobs: every core, unless VELM_JOBS says how many (on a machine shared with others).
velm_jobs() { echo "${VELM_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
