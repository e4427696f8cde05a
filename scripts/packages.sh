# Shared by the run and test commands: makes sure the Debian packages they need are
# installed. As root it installs what is missing; otherwise it prints the one command
# to run and stops.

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
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]} ..." >&2
  export DEBIAN_FRONTEND=noninteractive
  # Another apt run (an update in the background, say) holds the lock for a while.
  local apt=(apt-get -o DPkg::Lock::Timeout=600)
  if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null; then
    "${apt[@]}" update >/dev/null && "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# What every build needs.
# libqt6svg6: Qt's SVG plugins, which draw the window icon.
VELM_BUILD_PACKAGES=(cmake make g++ qt6-base-dev libqt6svg6 libxcb1-dev fonts-dejavu-core)

velm_jobs() { nproc 2>/dev/null || echo 2; }
