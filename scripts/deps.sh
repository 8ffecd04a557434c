#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (only the missing ones).
set -euo pipefail
packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
  qt6-charts-dev libqt6opengl6-dev
  libsqlite3-dev libopencv-imgproc-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth
  libjpeg-turbo-progs poppler-utils imagemagick fonts-dejavu-core
  qt6-translations-l10n
  dpkg-dev file desktop-file-utils appstream lintian shared-mime-info libglib2.0-bin
  libjpeg62-turbo-dev mate-backgrounds valgrind
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
