#!/usr/bin/env bash
# Installs every Debian package the project needs; quiet and quick when all are there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-webengine-dev libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgif-dev
  libtag1-dev
  liburing-dev
  libuchardet-dev
  # Albums' zips and covers' thumbnails on the site.
  libzip-dev libvips-dev
  # Test-only: encoders that make the music files of the import tests.
  flac vorbis-tools opus-tools lame
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-liberation
  # The desktop files' checks and the Debian package (shlibdeps).
  desktop-file-utils appstream shared-mime-info libglib2.0-bin xdg-utils libfile-mimeinfo-perl
  dpkg-dev
  # The package held against Debian's checker; its manual pages rendered.
  lintian man-db
  # bench/run.sh: the calls per site file; bench/import.sh: the import's peak memory.
  strace time
  # bench/window_start.sh: the windows' start timed under a virtual display.
  xvfb xdotool x11-utils
  # The site's browser tests (tests/browser) and the playlists in real players.
  chromium firefox-esr mpv vlc-bin vlc-plugin-base
  # The site's zips listed and tested; its feed read by a parser and a real feed reader.
  unzip python3-feedparser newsboat
  # bench/thumbs.sh: the covers it times.
  imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js runs the browser tests; a machine without it gets Debian's.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The browser tests' drivers from npm, at the versions the lock file names;
# again only when the lock file changed since the last install.
browser=tests/browser
if ! cmp -s "$browser/package-lock.json" "$browser/node_modules/.installed-lock" 2>/dev/null; then
  (cd "$browser" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$browser/package-lock.json" "$browser/node_modules/.installed-lock"
fi
