#!/usr/bin/env bash
# Stops the test Firebird servers that firebird-start.sh started for this test run, by their
# process ids, and removes their state.
set -uo pipefail

: "${ORDANIX_TEST_STATE:?set ORDANIX_TEST_STATE to the state folder of this test run}"
STATE=$ORDANIX_TEST_STATE/firebird
for pidfile in "$STATE"/*/server.pid; do
  [ -f "$pidfile" ] || continue
  PID=$(cat "$pidfile")
  [ -n "$PID" ] || continue
  if kill -0 "$PID" 2>/dev/null; then
    kill "$PID" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$PID" 2>/dev/null || true
  fi
done
rm -rf "$STATE"
