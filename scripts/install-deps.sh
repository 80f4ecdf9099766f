#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: when every
# package is present it only checks and returns.
#
#   scripts/install-deps.sh [--clang]
#
#   --clang  also clang 14 and its sanitizer and libFuzzer runtimes, which the clang build,
#            the fuzz targets (scripts/fuzz.sh) and the clang step of CI need
set -euo pipefail

packages=(
  g++ cmake ninja-build make ccache pkg-config gzip
  mold  # the linker: a sixth of the default one's time
  libgtest-dev libgmock-dev libbenchmark-dev
  libsuitesparse-dev  # SuiteSparse KLU: only the yardstick of the power-flow case benchmark
  libalglib-dev
  libmuparser-dev
  libpcre2-dev
  libxlsxwriter-dev libzip-dev zlib1g-dev
  liblzma-dev  # expands the compressed test data (tools/expanddata)
  libsqlite3-dev
  libxml2-dev  # the KML export
  libemf-dev  # grid pictures as enhanced metafiles
  libshp-dev  # an independent shapefile library: only the tests' yardstick of our codec
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev libxkbcommon-dev
  qt6-pdf-dev  # the block-diagram window's PDF view
  libglu1-mesa-dev libegl-dev libgl1-mesa-dri  # the 3D scene: GLU, a context without a window, Mesa's renderers
  fonts-dejavu-core fonts-liberation
  dbus python3-dbus libglib2.0-bin
  python3  # scripts/compile-check.py
  # Sends into a running Calc through the office suite's UNO bridge (the tests start one,
  # headless); the full build, since the build without a display refuses to show a document
  libreoffice-calc python3-uno
  xdg-utils desktop-file-utils shared-mime-info libxml2-utils  # the desktop entry and file types, their tests
)
if [ "${1:-}" = "--clang" ]; then
  packages+=(clang clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
