#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running and
# testing Orvantia needs; does nothing when they are all there.
set -euo pipefail
PKGS=(
  build-essential clang cmake ninja-build ccache pkg-config lld
  qt6-base-dev libqt6sql6-ibase qt6-charts-dev libqt6opengl6-dev
  qt6-webengine-dev libqt6webenginecore6-bin
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2 firebird3.0-server
  libcurl4-openssl-dev libssl-dev openssl libxml2-dev libxslt1-dev xsltproc
  libcairo2-dev libfreetype-dev
  libfreexl-dev libquazip1-qt6-dev
  googletest libgtest-dev libbenchmark-dev
  qt6-translations-l10n
  xvfb xauth openbox x11-utils poppler-utils fonts-dejavu-core fonts-lohit-deva tzdata locales python3
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installo: ${missing[*]}"
# The Firebird server package tries to start its service; in containers
# without an init system that start is refused, which is fine: the tests
# start their own server.
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
  trap '$SUDO rm -f /usr/sbin/policy-rc.d' EXIT
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
