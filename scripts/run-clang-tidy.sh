#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the program's own sources (source/ and
# platform/), using the compile commands of a configured build folder (default build/test).
# Extra arguments go to run-clang-tidy, e.g. a regular expression of files.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${ORDANIX_TIDY_BUILD_DIR:-build/test}
if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
  echo "Configure $BUILD_DIR first (./test.sh does)." >&2
  exit 1
fi

# The compile commands name GCC's precompiled headers, which clang cannot read: they get the
# plain header instead, copied where no .gch lies beside it. Sanitizer flags go too.
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
python3 - "$BUILD_DIR/compile_commands.json" "$TMP" <<'PY'
import json, os, re, shutil, sys
src, tmp = sys.argv[1], sys.argv[2]
commands = json.load(open(src))
for entry in commands:
    cmd = entry["command"]
    def plain(match):
        header = match.group(1)
        copy = os.path.join(tmp, "pch", header.strip("/").replace("/", "_"))
        if not os.path.exists(copy):
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            shutil.copy(header, copy)
        return "-include " + copy
    cmd = re.sub(r"-include (\S+cmake_pch\.hxx)", plain, cmd)
    cmd = re.sub(r" -Winvalid-pch| -fsanitize=\S+| -fno-sanitize-recover=\S+", "", cmd)
    entry["command"] = cmd
json.dump(commands, open(os.path.join(tmp, "compile_commands.json"), "w"))
PY
run-clang-tidy -quiet -p "$TMP" -j "${ORDANIX_JOBS:-$(nproc)}" \
  "${@:-^$PWD/(source|platform)/.*\.cpp$}"
