#!/usr/bin/env bash
# Installs every Debian package the project needs; quiet and quick when all are there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-webengine-dev libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgif-dev
  libtag1-dev
  liburing-dev
  # Test-only: encoders that make the music files of the import tests.
  flac vorbis-tools opus-tools lame
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-liberation
  # The desktop files' checks and the Debian package (shlibdeps).
  desktop-file-utils appstream shared-mime-info libglib2.0-bin xdg-utils libfile-mimeinfo-perl
  dpkg-dev
  # The package held against Debian's checker; its manual pages rendered.
  lintian man-db
  # bench/run.sh: the calls per site file.
  strace
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
