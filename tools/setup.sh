#!/usr/bin/env bash
# Installs what the build, the app and the tests need on Debian 12, then the
# npm packages. Idempotent and quick when nothing is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git
  # desktop host
  libgtk-3-dev libwebkit2gtk-4.1-dev
  # engine
  libpoppler-private-dev libqpdf-dev libgumbo-dev libpugixml-dev libzip-dev
  libpng-dev libjpeg-dev nlohmann-json3-dev libicu-dev libssl-dev
  libcurl4-openssl-dev libsecret-1-dev zlib1g-dev libarchive-dev
  # the PDF export that keeps the page's look: layout, shaping, PDF surface
  libpango1.0-dev libcairo2-dev libharfbuzz-dev libfontconfig-dev
  libtesseract-dev tesseract-ocr tesseract-ocr-eng
  # standard-14 AFM metrics are extracted from this package at build time
  libpdfbox2-java unzip
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth xdotool webkit2gtk-driver dbus-x11 at-spi2-core
  # a real Secret Service for the secret store and account tests (its own D-Bus session)
  gnome-keyring libsecret-tools
  poppler-utils qpdf libreoffice-writer-nogui pandoc
  # the PDF-tools benchmark: inputs from groff and pdfTeX, Ghostscript to compare
  ghostscript groff texlive-latex-base
  fonts-liberation fonts-dejavu-core fonts-crosextra-carlito fonts-crosextra-caladea fonts-urw-base35 imagemagick
  # install and packages: the manual page, checks of the desktop entry and
  # metadata, the .deb's dependencies (dpkg-shlibdeps); minisign signs the
  # update packages and the updater's tests
  help2man desktop-file-utils appstream dpkg-dev lintian minisign
  # UI build
  nodejs
)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
# node may come from elsewhere (a nodesource build); npm is what matters.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/nodejs}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! command -v npm >/dev/null 2>&1; then
  echo "setup: npm is missing (install Node.js 18 or later)" >&2
  exit 1
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.setup-stamp
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
