#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Ordanix need.
# Only missing packages are installed; safe to run again and again.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config gettext lld
  # Qt
  qt6-base-dev qt6-svg-dev libgl-dev
  # database
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  # libraries
  libcurl4-openssl-dev libarchive-dev libminizip-dev libwavpack-dev zlib1g-dev
  libpcre2-dev nlohmann-json3-dev libqrencode-dev libexiv2-dev libsodium-dev libwmf-dev
  # sound: ALSA, the FluidSynth synthesizer with a General MIDI sound font, espeak-ng speech
  # (FluidSynth pulls about 50 development packages: about three minutes to install here)
  libasound2-dev libfluidsynth-dev timgm6mb-soundfont libespeak-ng-dev espeak-ng-data
  # enhanced metafiles (EMF), read into SVG by the metafile worker
  libemf2svg-dev
  # fonts
  fonts-liberation2 fonts-dejavu-core
  # printing: a print service of its own with a PDF printer for the tests, PDF checks
  cups cups-bsd printer-driver-cups-pdf poppler-utils
  # reading back the QR codes of a printed QR-code sheet (zbarimg)
  zbar-tools
  # the RTF and Word exports are opened and converted to PDF by a headless word processor
  # (about two and a half minutes to install here)
  libreoffice-writer-nogui
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  openssl p7zip-full zip unzip python3
  # a mail server of its own for the mail tests (scripts/test-services/smtp-start.sh)
  python3-aiosmtpd
  # code checks
  clang-format clang-tidy
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The shipped symbol library (scripts/fetch-openmoji.sh) needs npm. A Node.js that brings its
# own npm conflicts with Debian's npm package, so only the command is checked.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    # Only root installs packages: an ordinary user needs sudo for it.
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These packages are missing: ${missing[*]}" >&2
      echo "Only root can install them, and sudo is not there: run $0 as root (or" \
        "./run.sh through sudo or as root), then run this again." >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  echo "Installing: ${missing[*]}"
  # Through env, as sudo leaves the caller's environment behind.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
