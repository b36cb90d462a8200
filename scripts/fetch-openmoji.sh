#!/usr/bin/env bash
# Builds the open symbol library that ships with the program and installs it beside the
# executable:
#   BIN/SemioList.txt, BIN/Categories.txt       the catalogue and its categories
#   BIN/png/OpenMoji/{color,black}/*.png        the pictures, 283 x 283 pixels
#   BIN/resources/locale/<lang>/LC_MESSAGES/semionames.mo   names per language
#   BIN/png/OpenMoji/LICENSE.txt               credit and licence
#   BIN/emoji/openmoji-svg.zip                 the emoji catalogue, its licence and SVGs
# Pictures: OpenMoji (https://openmoji.org), CC BY-SA 4.0. Names: OpenMoji annotations
# (English) and the Unicode CLDR annotations (other languages).
#
# Usage: scripts/fetch-openmoji.sh BIN_DIR
# Downloads go to a cache folder (ORDANIX_SYMBOL_CACHE, default build/symbol-cache) and are
# reused; a finished install is skipped unless the versions changed.
set -euo pipefail
cd "$(dirname "$0")/.."

BIN_DIR=${1:?usage: fetch-openmoji.sh BIN_DIR}
OPENMOJI_VERSION=17.0.0
CLDR_VERSION=48.2.0
LANGUAGES=en,nl,de,fr,es,he,ar
SYMBOL_SIZE=283
CACHE=${ORDANIX_SYMBOL_CACHE:-$PWD/build/symbol-cache}
STAMP="$BIN_DIR/png/OpenMoji/.installed"
WANT="openmoji@$OPENMOJI_VERSION cldr-annotations-full@$CLDR_VERSION $LANGUAGES $SYMBOL_SIZE emoji-licence"

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$WANT" ] && [ -f "$BIN_DIR/SemioList.txt" ] \
  && [ -f "$BIN_DIR/emoji/openmoji-svg.zip" ]; then
  exit 0
fi

mkdir -p "$CACHE"
fetch() { # name version: npm pack into the cache once, unpack into cache/name-version
  local name=$1 version=$2 dir="$CACHE/$1-$2"
  if [ ! -f "$dir/.unpacked" ]; then
    if [ ! -f "$CACHE/$name-$version.tgz" ]; then
      (cd "$CACHE" && npm pack --silent "$name@$version" >/dev/null)
    fi
    rm -rf "$dir" && mkdir -p "$dir"
    tar -xzf "$CACHE/$name-$version.tgz" -C "$dir" --strip-components=1 --no-same-owner
    touch "$dir/.unpacked"
  fi
}
echo "Symbol library: OpenMoji $OPENMOJI_VERSION, CLDR annotations $CLDR_VERSION"
fetch openmoji "$OPENMOJI_VERSION"
fetch cldr-annotations-full "$CLDR_VERSION"
OPENMOJI="$CACHE/openmoji-$OPENMOJI_VERSION"
CLDR="$CACHE/cldr-annotations-full-$CLDR_VERSION"

# The renderer: a small Qt program of our own, built on its own.
TOOL_BUILD="$CACHE/svg_to_png-build"
cmake -S scripts/openmoji -B "$TOOL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$TOOL_BUILD" >/dev/null

mkdir -p "$BIN_DIR/png"
python3 scripts/openmoji/build_catalogue.py jobs "$OPENMOJI" "$BIN_DIR/png" "$CACHE/jobs.txt"
echo "Rendering pictures at $SYMBOL_SIZE pixels..."
"$TOOL_BUILD/svg_to_png" "$SYMBOL_SIZE" "$CACHE/jobs.txt" >/dev/null

PO_DIR="$CACHE/po"
python3 scripts/openmoji/build_catalogue.py catalogue "$OPENMOJI" "$CLDR" "$BIN_DIR" "$PO_DIR" "$LANGUAGES"
IFS=, read -r -a langs <<<"$LANGUAGES"
for lang in "${langs[@]}"; do
  out="$BIN_DIR/resources/locale/$lang/LC_MESSAGES"
  mkdir -p "$out"
  msgfmt --check-format -o "$out/semionames.mo" "$PO_DIR/$lang.po"
done

mkdir -p "$BIN_DIR/emoji"
python3 scripts/openmoji/build_catalogue.py emoji "$OPENMOJI" "$BIN_DIR/emoji/openmoji-svg.zip"

cat >"$BIN_DIR/png/OpenMoji/LICENSE.txt" <<'TEXT'
OpenMoji - the open-source emoji and icon project. https://openmoji.org
License: CC BY-SA 4.0 (https://creativecommons.org/licenses/by-sa/4.0/)
The pictures in this folder were rendered from the OpenMoji SVG files.
Names in other languages: Unicode CLDR annotations (Unicode License V3).
TEXT
echo "$WANT" >"$STAMP"
