#!/usr/bin/env bash
# Stops the test Firebird servers of firebird-start.sh by their process ids and removes their
# state.
set -uo pipefail

STATE=/tmp/ordanix-fbserver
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
