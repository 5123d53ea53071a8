#!/usr/bin/env bash
# Installs every Debian package Kovrel needs to build, run and test.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
packages=(
  build-essential cmake ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libsodium-dev libxlsxwriter-dev libminizip-dev libfreexl-dev zlib1g-dev libicu-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  postgresql postgresql-client ledger hledger
  fonts-noto-cjk qt6-translations-l10n xvfb xauth
  libkainjow-mustache-dev poppler-utils libsane-dev
  qt6-charts-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
