#!/usr/bin/env bash
# Starts a print service of its own for the printing tests: a cupsd with its own configuration,
# spool and socket under $STATE (the machine's CUPS service is neither used nor touched), with
# a cups-pdf printer named "PDF" as its default printer.
#
# The tests find it through $STATE/env: CUPS_SERVER (the socket to give libcups) and
# CUPS_PDF_DIR (the folder where cups-pdf writes the PDF of a job, named after the job's
# title). When CUPS or cups-pdf is missing the script says so and ends without error: under
# CI=true the printer tests then fail, elsewhere they skip. Running it again restarts the
# service.
set -uo pipefail

# The state folder of this test run (test.sh makes one per run), so that runs never meet.
: "${ORDANIX_TEST_STATE:?set ORDANIX_TEST_STATE to the state folder of this test run}"
STATE=$ORDANIX_TEST_STATE/cups
log() { echo "cups-start: $*" >&2; }

"$(dirname "$0")/cups-stop.sh" >/dev/null 2>&1 || true

CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
if [ ! -x "$CUPSD" ] || ! command -v lpadmin >/dev/null 2>&1; then
  log "cupsd or lpadmin is missing (install cups and cups-bsd); printer tests cannot run"
  exit 0
fi
PPD=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/CUPS-PDF*.ppd 2>/dev/null | head -n1)
if [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ -z "$PPD" ]; then
  log "cups-pdf is missing (install printer-driver-cups-pdf); printer tests cannot run"
  exit 0
fi

mkdir -p "$STATE"/{state,cache,spool,tmp,ppd}
chmod 755 "$STATE" "$STATE"/*
chmod 1777 "$STATE/tmp"
cat > "$STATE/cupsd.conf" <<CONF
Listen $STATE/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$STATE/cups-files.conf" <<CONF
ServerRoot $STATE
StateDir $STATE/state
CacheDir $STATE/cache
RequestRoot $STATE/spool
TempDir $STATE/tmp
ErrorLog $STATE/error_log
AccessLog $STATE/access_log
PageLog $STATE/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
User lp
Group lp
CONF

setsid "$CUPSD" -f -c "$STATE/cupsd.conf" -s "$STATE/cups-files.conf" >"$STATE/cupsd.out" 2>&1 </dev/null &
echo $! > "$STATE/cupsd.pid"
export CUPS_SERVER="$STATE/cups.sock"
for _ in $(seq 100); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
if ! lpstat -r >/dev/null 2>&1; then
  log "cupsd did not start (see $STATE/error_log)"
  "$(dirname "$0")/cups-stop.sh" >/dev/null 2>&1
  exit 0
fi
if ! lpadmin -p PDF -v cups-pdf:/ -P "$PPD" -E >"$STATE/lpadmin.log" 2>&1 || ! lpadmin -d PDF >>"$STATE/lpadmin.log" 2>&1; then
  log "the PDF printer could not be set up (see $STATE/lpadmin.log)"
  "$(dirname "$0")/cups-stop.sh" >/dev/null 2>&1
  exit 0
fi

# cups-pdf writes into the "Out" folder of its configuration, ${HOME} being the home of the
# user whose job it is: the user running the tests.
OUT=$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf-PDF.conf /etc/cups/cups-pdf.conf 2>/dev/null | head -n1)
OUT=${OUT:-'${HOME}/PDF'}
USER_HOME=$(getent passwd "$(id -un)" | cut -d: -f6)
OUT=${OUT//'${HOME}'/$USER_HOME}
OUT=${OUT//'${USER}'/$(id -un)}
{
  echo "CUPS_SERVER=$STATE/cups.sock"
  echo "CUPS_PDF_DIR=$OUT"
  echo "CUPSD_PID=$(cat "$STATE/cupsd.pid")"
} > "$STATE/env"
log "print service on $STATE/cups.sock, default printer PDF writing into $OUT"
