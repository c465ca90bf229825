# Debian packages the project needs, and a function that installs the missing ones.
# Sourced by run.sh and test.sh.

TARVOLIN_BUILD_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev qt6-image-formats-plugins libgl-dev"
TARVOLIN_RUN_PACKAGES="python3 fonts-crosextra-carlito"
TARVOLIN_TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev python3-segyio python3-numpy python3-scipy python3-nmea2 \
geographiclib-tools proj-bin ghostscript socat xvfb xauth locales clang libclang-rt-14-dev libfftw3-dev imagemagick"

tarvolin_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages PKG...: installs those that are not installed yet; asks nothing.
install_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    tarvolin_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    tarvolin_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# ensure_locale: the German locale that the decimal-separator tests run under.
ensure_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    tarvolin_sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | tarvolin_sudo tee -a /etc/locale.gen >/dev/null
    tarvolin_sudo locale-gen >/dev/null
  fi
}
