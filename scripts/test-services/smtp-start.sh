#!/usr/bin/env bash
# Starts a mail server of its own for the mail tests (scripts/test-services/smtp-server.py on
# python3-aiosmtpd): on 127.0.0.1, one port with TLS from the start, one with STARTTLS and one
# without TLS, certificates of the test CA, AUTH only over TLS (but on the plain port), every
# message saved as a file.
#
# Everything lives in $ORDANIX_TEST_STATE/smtp; the tests find the server through its env file
# there (host, ports, account, CA, mail folder, process id). When aiosmtpd is missing the
# script says so and ends without error: under CI=true the mail tests then fail, elsewhere they
# skip. Running it again restarts the server.
set -uo pipefail

: "${ORDANIX_TEST_STATE:?set ORDANIX_TEST_STATE to the state folder of this test run}"
STATE=$ORDANIX_TEST_STATE/smtp
HERE=$(cd "$(dirname "$0")" && pwd)
log() { echo "smtp-start: $*" >&2; }

"$HERE/smtp-stop.sh" >/dev/null 2>&1 || true
# The system's Python, which sees the Debian package (a Python of the user's may not).
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3
if ! "$PYTHON" -c 'import aiosmtpd' 2>/dev/null; then
  log "python3-aiosmtpd is missing (./scripts/install-deps.sh); mail tests cannot run"
  exit 0
fi
mkdir -p "$STATE"

# The test CA of the HTTPS test servers when the test build made it, else one of its own.
CERTS=${ORDANIX_TEST_CERT_DIR:-build/test/test-certs}
if [ ! -f "$CERTS/server.pem" ] || [ ! -f "$CERTS/server.key" ] || [ ! -f "$CERTS/ca.pem" ]; then
  CERTS=$STATE/certs
  "$HERE/../make-test-ca.sh" "$CERTS" || { log "could not make test certificates"; exit 0; }
fi
CERTS=$(cd "$CERTS" && pwd)

setsid "$PYTHON" "$HERE/smtp-server.py" "$STATE" "$CERTS/server.pem" "$CERTS/server.key" \
  "$CERTS/ca.pem" >"$STATE/server.log" 2>&1 </dev/null &
echo $! > "$STATE/server.pid"
for _ in $(seq 100); do
  [ -f "$STATE/env" ] && break
  kill -0 "$(cat "$STATE/server.pid")" 2>/dev/null || break
  sleep 0.1
done
if [ ! -f "$STATE/env" ]; then
  log "the mail server did not start (see $STATE/server.log)"
  "$HERE/smtp-stop.sh" >/dev/null 2>&1
  exit 0
fi
log "mail server on 127.0.0.1 ($(grep -E '_PORT=' "$STATE/env" | tr '\n' ' '))"
