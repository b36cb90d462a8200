#!/usr/bin/env bash
# Prints the user who started the calling script through sudo, when it runs as root on that
# user's behalf: the user to build and start the program as. Prints nothing when the script
# runs as plain root, as an ordinary user, or through sudo from root. Fails with a message when
# the calling user is not known on this system.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exit 0
fi
caller=${SUDO_USER:-}
if [ -z "$caller" ] || [ "$caller" = root ]; then
  exit 0
fi
if ! uid=$(id -u -- "$caller" 2>/dev/null); then
  echo "The user who called sudo, \"$caller\", is not known on this system." >&2
  exit 1
fi
# Another name of root is root.
if [ "$uid" -eq 0 ]; then
  exit 0
fi
echo "$caller"
