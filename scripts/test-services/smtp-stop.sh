#!/usr/bin/env bash
# Stops the mail server of smtp-start.sh by its process id and removes its state.
set -uo pipefail

: "${ORDANIX_TEST_STATE:?set ORDANIX_TEST_STATE to the state folder of this test run}"
STATE=$ORDANIX_TEST_STATE/smtp
if [ -f "$STATE/server.pid" ]; then
  PID=$(cat "$STATE/server.pid")
  if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
    kill "$PID" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$PID" 2>/dev/null || true
  fi
fi
rm -rf "$STATE"
