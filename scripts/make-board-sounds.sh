#!/usr/bin/env bash
# Writes the board's built-in sounds into the program folder: BIN/wav/<category>/<file>.wav,
# one for every entry of the sound catalogue (source/board/USemioSounds.cpp). They are
# placeholders made here from tones and noise, so every file is free of third-party rights;
# each category has its own kind of sound and each file its own pitch.
#
# Usage: scripts/make-board-sounds.sh BIN_DIR
# A finished set is skipped unless the catalogue or the generator changed.
set -euo pipefail
cd "$(dirname "$0")/.."

BIN_DIR=${1:?usage: make-board-sounds.sh BIN_DIR}
OUT="$BIN_DIR/wav"
CATALOGUE=source/board/USemioSounds.cpp
GENERATOR=scripts/board-sounds/make-sounds.py
WANT=$(cat "$CATALOGUE" "$GENERATOR" | sha256sum | cut -d' ' -f1)
if [ -f "$OUT/.installed" ] && [ "$(cat "$OUT/.installed")" = "$WANT" ]; then
  exit 0
fi
echo "Board sounds: $OUT"
python3 "$GENERATOR" "$CATALOGUE" "$OUT"
echo "$WANT" >"$OUT/.installed"
