#!/usr/bin/env bash
# Stops the print service of cups-start.sh by its process id and removes its state; the
# machine's own CUPS service is never touched.
set -uo pipefail

# The state folder of this test run (test.sh makes one per run), so that runs never meet.
: "${ORDANIX_TEST_STATE:?set ORDANIX_TEST_STATE to the state folder of this test run}"
STATE=$ORDANIX_TEST_STATE/cups
if [ -f "$STATE/cupsd.pid" ]; then
  PID=$(cat "$STATE/cupsd.pid")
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
