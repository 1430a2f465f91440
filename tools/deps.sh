# Debian packages needed to build and test the game, and ensure_deps to install the missing ones.
# Source this file; it defines SNIPER_DEPS and ensure_deps and changes nothing else.

# One package per line; add new dependencies here.
SNIPER_DEPS=(
  cmake
  ccache
  ninja-build
  g++
  pkg-config
  libsqlite3-dev
  libspdlog-dev
  libfmt-dev
  nlohmann-json3-dev
  libcli11-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libglm-dev
  libbullet-dev
  librecast-dev
  libsdl2-dev
  libepoxy-dev
  libegl-mesa0
  libgl1-mesa-dri
  libcurl4-openssl-dev
  libcpp-httplib-dev
  libstb-dev
  fonts-dejavu-core
  python3
)

# Prints the packages of SNIPER_DEPS that are not installed, one per line.
missing_deps() {
  local installed
  # One query for all; unknown packages print nothing on stdout and make dpkg-query fail.
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${SNIPER_DEPS[@]}" 2>/dev/null |
    awk '$NF == "installed" { print $1 }') || true
  local pkg
  for pkg in "${SNIPER_DEPS[@]}"; do
    grep -qxF -- "$pkg" <<<"$installed" || echo "$pkg"
  done
}

# Installs the missing packages as root; as another user prints the command to run and fails.
ensure_deps() {
  local missing
  mapfile -t missing < <(missing_deps)
  ((${#missing[@]} == 0)) && return 0

  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi

  echo "==> Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q </dev/null || exit 1
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null || exit 1
}
