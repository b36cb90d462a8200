#!/usr/bin/env bash
# Installs what is missing, builds Ordanix (Release) and starts it on the embedded
# default database. Arguments are passed on to the program.
#
# Started through sudo, only the installing runs as root: the program is built and started as
# the user who called sudo, with that user's home and display. As root it would keep root's
# data, and the initials "root" would log in as the built-in Administrator.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

caller=$(./scripts/sudo-caller.sh)
if [ -z "$caller" ]; then
  exec ./scripts/build-and-start.sh "$@"
fi

echo "Building and starting Ordanix as $caller, who called sudo."
# What an earlier run as root left in the build folders of this copy becomes the caller's.
BUILD_DIR=${ORDANIX_BUILD_DIR:-build/release}
for dir in build "$BUILD_DIR"; do
  case "$(realpath -m -- "$dir")/" in
    "$PWD"/build/?*) ;; # in build, which is done already
    "$PWD"/*)
      if [ -e "$dir" ]; then
        chown -R -- "$caller:" "$dir"
      fi
      ;;
  esac
done
if ! runuser -u "$caller" -- test -w . ; then
  echo "$caller cannot write into $PWD: run ./run.sh as root without sudo, or from a copy" \
    "of Ordanix that $caller may change." >&2
  exit 1
fi
# sudo leaves out the caller's runtime folder, which the desktop's session services use.
runtime=/run/user/$(id -u -- "$caller")
if [ -d "$runtime" ]; then
  export XDG_RUNTIME_DIR=$runtime
else
  unset XDG_RUNTIME_DIR
fi
exec runuser -u "$caller" -- ./scripts/build-and-start.sh "$@"
