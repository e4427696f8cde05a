# Shared by the run, test and package commands: makes sure the Debian packages they need
# are installed. As root it installs what is missing; otherwise it prints the one command
# to run and stops: with sudo where sudo is installed, else with su, which asks for the
# root password (a Debian install given a root password has no sudo).

velm_need_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "VELM needs these Debian packages first; run:" >&2
    if command -v sudo >/dev/null; then
      echo "  sudo apt-get install -y ${missing[*]}" >&2
    else
      echo "  su -c 'apt-get install -y ${missing[*]}'" >&2
    fi
    exit 1
  fi
  echo "Installing ${missing[*]} ..." >&2
  export DEBIAN_FRONTEND=noninteractive
  # Another apt run (an update in the background, say) holds the lock for a while.
  local apt=(apt-get -o DPkg::Lock::Timeout=600)
  # A fresh install has no package lists yet: then the first try fails, quietly, and the
  # lists are fetched before the second, whose errors are shown.
  if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
    "${apt[@]}" update >/dev/null && "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# What every build needs.
# libqt6svg6: Qt's SVG plug-in, which draws the window icon when VELM is built.
# The frame clock: libwayland-dev, wayland-protocols (the presentation-time protocol, made
# into code by wayland-scanner) and qt6-base-private-dev (the header through which Qt gives
# the window's Wayland surface) for Wayland; libxcb-present-dev for X11.
VELM_BUILD_PACKAGES=(cmake make g++ qt6-base-dev libqt6svg6 libxcb1-dev libfontconfig-dev fonts-dejavu-core
  libwayland-dev wayland-protocols qt6-base-private-dev libxcb-present-dev)
# Running VELM as a Wayland client under a compositor of the test's own: weston, and Qt's
# Wayland platform plug-in.
VELM_WAYLAND_TEST_PACKAGES=(weston qt6-wayland)

# Build jobs: every core, unless VELM_JOBS says how many (on a machine shared with others).
velm_jobs() { echo "${VELM_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
