#!/usr/bin/env bash
# scripts/install-deps.sh with every package missing, as root, as a user with sudo and as a
# user without it: root installs directly, the user through sudo, and without sudo the user is
# told what is missing and how to install it, and nothing is tried. The package tools, sudo and
# `id` are stand-ins that write down what was asked of them.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/ScriptTestSupport.sh"

# A folder of commands: the few real ones the script uses, and the stand-ins.
make_bin() { # folder with-sudo
  local bin=$1 tool
  mkdir -p "$bin"
  for tool in bash env grep; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  cat >"$bin/id" <<'STUB'
#!/usr/bin/env bash
echo "$PLAYED_UID"
STUB
  # Nothing is installed.
  printf '#!/usr/bin/env bash\nexit 1\n' >"$bin/dpkg-query"
  cat >"$bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get ${1} as ${SUDO_PLAYED:-$PLAYED_UID} frontend ${DEBIAN_FRONTEND:-unset}" >>"$LOG"
STUB
  if [ "$2" = yes ]; then
    cat >"$bin/sudo" <<'STUB'
#!/usr/bin/env bash
# Root runs the command, in an environment of its own.
exec env -i PATH="$PATH" LOG="$LOG" PLAYED_UID="$PLAYED_UID" SUDO_PLAYED=0 "$@"
STUB
  fi
  chmod +x "$bin"/*
}

# case: name, played uid, sudo there (yes/no), expected exit code, expected log lines joined by
# "|", texts the output must hold, joined by "|".
run_case() {
  local name=$1 uid=$2 with_sudo=$3 want_rc=$4 want=$5 said=$6
  local bin="$WORK/$name/bin" log="$WORK/$name/log" rc got
  make_bin "$bin" "$with_sudo"
  : >"$log"
  env -i PATH="$bin" LOG="$log" PLAYED_UID="$uid" bash "$ROOT/scripts/install-deps.sh" \
    >"$WORK/$name/out" 2>&1
  rc=$?
  got=$(paste -sd'|' "$log")
  local told=yes text
  local -a texts
  IFS='|' read -r -a texts <<<"$said"
  for text in "${texts[@]}"; do grep -qF -- "$text" "$WORK/$name/out" || told=no; done
  local ok=no
  [ "$rc" -eq "$want_rc" ] && [ "$got" = "$want" ] && [ "$told" = yes ] && ok=yes
  verdict "$name" "$ok" "$WORK/$name/out" "exit code $rc, wanted $want_rc" "did:    $got" \
    "wanted: $want" "output should hold: $said"
}

INSTALLED="apt-get update as 0 frontend noninteractive|apt-get install as 0 frontend noninteractive"
run_case root 0 no 0 "$INSTALLED" "Installing: build-essential cmake"
run_case user-with-sudo 1000 yes 0 "$INSTALLED" "Installing: build-essential cmake"
run_case user-without-sudo 1000 no 1 "" \
  "These packages are missing: build-essential cmake|run $ROOT/scripts/install-deps.sh as root"

finish
