#!/usr/bin/env bash
# ./run.sh through sudo, as root, and as an ordinary user: who builds and starts the program,
# and who owns the build folders afterwards. The packages, the build and the change of user
# are stand-ins that write down what was asked of them; `id` answers for the user that each
# case plays, so that no case needs sudo or root.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/ScriptTestSupport.sh"

# A copy of run.sh with stand-ins for the steps it hands on to.
make_copy() { # folder
  local copy=$1
  mkdir -p "$copy/scripts" "$copy/build/release" "$copy/build-elsewhere" "$copy/stubs"
  cp "$ROOT/run.sh" "$copy/"
  cp "$ROOT/scripts/sudo-caller.sh" "$copy/scripts/"
  cat >"$copy/scripts/install-deps.sh" <<'STUB'
#!/usr/bin/env bash
echo "install-deps as $(id -u)" >>"$LOG"
STUB
  cat >"$copy/scripts/build-and-start.sh" <<'STUB'
#!/usr/bin/env bash
echo "build-and-start $*" >>"$LOG"
STUB
  # id -u: the user of the case; anything else: the real answer.
  cat >"$copy/stubs/id" <<'STUB'
#!/usr/bin/env bash
if [ "$#" -eq 1 ] && [ "$1" = -u ]; then echo "$PLAYED_UID"; exit 0; fi
exec /usr/bin/id "$@"
STUB
  cat >"$copy/stubs/runuser" <<'STUB'
#!/usr/bin/env bash
echo "runuser $*" >>"$LOG"
shift 3 # -u NAME --
exec "$@"
STUB
  cat >"$copy/stubs/chown" <<'STUB'
#!/usr/bin/env bash
echo "chown $*" >>"$LOG"
STUB
  chmod +x "$copy"/scripts/*.sh "$copy"/stubs/* "$copy/run.sh"
}

# case: name, played uid, SUDO_USER ("-" for none), ORDANIX_BUILD_DIR ("-" for none),
# expected exit code, expected log lines joined by "|" (COPY stands for the copy's folder).
run_case() {
  local name=$1 uid=$2 sudo_user=$3 build_dir=$4 want_rc=$5 want=$6
  local copy="$WORK/$name" log rc got
  make_copy "$copy"
  log="$copy/log"
  : >"$log"
  local -a environment=(PATH="$copy/stubs:$PATH" LOG="$log" PLAYED_UID="$uid")
  [ "$sudo_user" != - ] && environment+=(SUDO_USER="$sudo_user")
  [ "$build_dir" != - ] && environment+=(ORDANIX_BUILD_DIR="${build_dir//COPY/$copy}")
  env -u SUDO_USER -u ORDANIX_BUILD_DIR "${environment[@]}" "$copy/run.sh" -largenetwork \
    >"$copy/out" 2>&1
  rc=$?
  got=$(paste -sd'|' "$log")
  want=${want//COPY/$copy}
  local ok=no
  [ "$rc" -eq "$want_rc" ] && [ "$got" = "$want" ] && ok=yes
  verdict "$name" "$ok" "$copy/out" "exit code $rc, wanted $want_rc" "did:    $got" \
    "wanted: $want"
}

# Through sudo: root installs, the build folders become the caller's, the caller builds and
# starts. A build folder outside the copy is left as it is.
CHECK="runuser -u nobody -- test -w ."
HAND="runuser -u nobody -- ./scripts/build-and-start.sh -largenetwork|build-and-start -largenetwork"
run_case through-sudo 0 nobody - 0 "install-deps as 0|chown -R -- nobody: build|$CHECK|$HAND"
run_case through-sudo-build-in-build 0 nobody COPY/build/debug 0 \
  "install-deps as 0|chown -R -- nobody: build|$CHECK|$HAND"
run_case through-sudo-own-build-folder 0 nobody COPY/build-elsewhere 0 \
  "install-deps as 0|chown -R -- nobody: build|chown -R -- nobody: COPY/build-elsewhere|$CHECK|$HAND"
run_case through-sudo-build-folder-outside 0 nobody /tmp 0 \
  "install-deps as 0|chown -R -- nobody: build|$CHECK|$HAND"
# Everyone else builds and starts as who they are.
run_case plain-root 0 - - 0 "install-deps as 0|build-and-start -largenetwork"
run_case sudo-from-root 0 root - 0 "install-deps as 0|build-and-start -largenetwork"
run_case ordinary-user 1000 - - 0 "install-deps as 1000|build-and-start -largenetwork"
run_case user-after-sudo-u 1000 nobody - 0 "install-deps as 1000|build-and-start -largenetwork"
run_case unknown-caller 0 no-such-user-here - 1 "install-deps as 0"

finish
