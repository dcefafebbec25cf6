#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Run as root (or through sudo) on Debian 12.
set -euo pipefail
PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase libqt6opengl6-dev qt6-translations-l10n
  poppler-utils
  firebird3.0-server-core firebird3.0-utils firebird-dev
  libxml2-dev libxml2-utils libcurl4-openssl-dev libssl-dev zlib1g-dev rapidjson-dev ca-certificates
  libxlsxwriter-dev libminizip-dev
  libgtest-dev libgmock-dev
  xvfb xauth x11-utils imagemagick python3 fonts-dejavu-core
  oxygen-icon-theme
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
