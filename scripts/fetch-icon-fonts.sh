#!/usr/bin/env bash
# Fetches the icon fonts from their npm packages and installs them beside the executable:
#   BIN/resources/fonts/FontAwesome/   fontawesome-webfont.ttf, font-awesome.css, LICENSE.txt
#   BIN/resources/fonts/WeatherIcons/  weathericons-regular-webfont.ttf, LICENSE.txt
#   BIN/resources/fonts/IcoFont/       icofont.ttf, LICENSE.txt
# Font Awesome 4.7.0 (font-awesome@4.7.0), Weather Icons 2.0.10 with font version 1.100
# (weathericons@2.0.10), IcoFont 1.0 (icofont@1.0.0).
#
# Usage: scripts/fetch-icon-fonts.sh BIN_DIR
#        scripts/fetch-icon-fonts.sh --tables   (writes the glyph tables into source/drawing)
# Downloads go to a cache folder (ORDANIX_FONT_CACHE, default build/font-cache) and are
# reused; a finished install is skipped unless the versions changed.
set -euo pipefail
cd "$(dirname "$0")/.."

FA_VERSION=4.7.0
WI_VERSION=2.0.10
ICO_VERSION=1.0.0
CACHE=${ORDANIX_FONT_CACHE:-$PWD/build/font-cache}
WANT="font-awesome@$FA_VERSION weathericons@$WI_VERSION icofont@$ICO_VERSION"

fetch() { # name version: npm pack into the cache once, unpack into cache/name-version
  local name=$1 version=$2 dir="$CACHE/$1-$2"
  if [ ! -f "$dir/.unpacked" ]; then
    mkdir -p "$CACHE"
    if [ ! -f "$CACHE/$name-$version.tgz" ]; then
      (cd "$CACHE" && npm pack --silent "$name@$version" >/dev/null)
    fi
    rm -rf "$dir" && mkdir -p "$dir"
    tar -xzf "$CACHE/$name-$version.tgz" -C "$dir" --strip-components=1 --no-same-owner
    touch "$dir/.unpacked"
  fi
}
FA="$CACHE/font-awesome-$FA_VERSION"
WI="$CACHE/weathericons-$WI_VERSION"
ICO="$CACHE/icofont-$ICO_VERSION"

if [ "${1:-}" = "--tables" ]; then
  fetch font-awesome "$FA_VERSION"; fetch weathericons "$WI_VERSION"; fetch icofont "$ICO_VERSION"
  exec python3 scripts/icon-fonts/make-glyph-tables.py "$FA" "$WI" "$ICO" source/drawing
fi

BIN_DIR=${1:?usage: fetch-icon-fonts.sh BIN_DIR | --tables}
FONTS="$BIN_DIR/resources/fonts"
STAMP="$FONTS/.installed"
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$WANT" ]; then
  exit 0
fi

echo "Icon fonts: $WANT"
fetch font-awesome "$FA_VERSION"
fetch weathericons "$WI_VERSION"
fetch icofont "$ICO_VERSION"

mkdir -p "$FONTS/FontAwesome" "$FONTS/WeatherIcons" "$FONTS/IcoFont"
install -m 0644 "$FA/fonts/fontawesome-webfont.ttf" "$FA/css/font-awesome.css" "$FONTS/FontAwesome/"
cat >"$FONTS/FontAwesome/LICENSE.txt" <<'TEXT'
Font Awesome 4.7.0 by Dave Gandy - http://fontawesome.io
The font is licensed under the SIL Open Font License 1.1 (http://scripts.sil.org/OFL);
the style sheet under the MIT License (https://opensource.org/licenses/mit-license.html).
TEXT
install -m 0644 "$WI/font/weathericons-regular-webfont.ttf" "$FONTS/WeatherIcons/"
cat >"$FONTS/WeatherIcons/LICENSE.txt" <<'TEXT'
Weather Icons 2.0.10 (font version 1.100) by Erik Flowers - https://erikflowers.github.io/weather-icons/
The font is licensed under the SIL Open Font License 1.1 (http://scripts.sil.org/OFL);
code under the MIT License.
TEXT
install -m 0644 "$ICO/dist/fonts/icofont.ttf" "$FONTS/IcoFont/"
install -m 0644 "$ICO/LICENSE" "$FONTS/IcoFont/LICENSE.txt"
echo "$WANT" >"$STAMP"
