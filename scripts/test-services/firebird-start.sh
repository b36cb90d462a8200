#!/usr/bin/env bash
# Starts a Firebird server on a free port of 127.0.0.1 for the database tests: its own
# configuration root, lock folder and security database, the alias "Ordanix" for a test
# database, and a SYSDBA password made for this run. No system service is installed or started.
#
# Everything lives in $ORDANIX_TEST_STATE/firebird, the state folder of one test run (test.sh
# makes one per run), so that two runs on one machine never meet. The tests find the server
# through its env file (host, port, alias, database folder, user, password, process id). A
# second server on another free port is there to be killed by the test of a lost connection, a
# third one to be stopped and started again. When the server cannot be started the script
# says so and ends without error: under CI=true the server tests then fail, elsewhere they skip.
set -uo pipefail

: "${ORDANIX_TEST_STATE:?set ORDANIX_TEST_STATE to the state folder of this test run}"
STATE=$ORDANIX_TEST_STATE/firebird
HOST=127.0.0.1
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/ordanix/firebird-server
FBL=/usr/lib/x86_64-linux-gnu/firebird/3.0

log() { echo "firebird-start: $*" >&2; }

port_open() { ss -ltn 2>/dev/null | grep -q "$HOST:$1 "; }

# A port that nothing listens on now, chosen by the kernel.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# A server of an earlier start in this state folder goes first.
"$(dirname "$0")/firebird-stop.sh" >/dev/null 2>&1 || true
PORT=$(free_port)
KILL_PORT=$(free_port)
while [ "$KILL_PORT" = "$PORT" ]; do KILL_PORT=$(free_port); done
RESTART_PORT=$(free_port)
while [ "$RESTART_PORT" = "$PORT" ] || [ "$RESTART_PORT" = "$KILL_PORT" ]; do RESTART_PORT=$(free_port); done

# The server binary: the installed package, else the package unpacked into the cache.
SERVER=/usr/sbin/firebird
if [ ! -x "$SERVER" ]; then
  SERVER="$CACHE/x/usr/sbin/firebird"
  if [ ! -x "$SERVER" ]; then
    mkdir -p "$CACHE"
    ( cd "$CACHE" && rm -f firebird3.0-server_*.deb && apt-get download firebird3.0-server >/dev/null 2>&1 ) ||
      log "could not download firebird3.0-server"
    deb=$(ls "$CACHE"/firebird3.0-server_*.deb 2>/dev/null | head -n1)
    if [ -z "$deb" ] || ! dpkg-deb -x "$deb" "$CACHE/x"; then
      log "no Firebird server available; server tests cannot run"
      exit 0
    fi
  fi
fi
if [ ! -d "$FBL/plugins" ]; then
  log "the Firebird engine ($FBL) is missing; install firebird3.0-server-core"
  exit 0
fi

# start_instance NAME PORT: a server with its own root, lock folder and databases under
# $STATE/NAME; prints nothing, leaves $STATE/NAME/server.pid; fails when the port stays closed.
start_instance() {
  local name=$1 port=$2 dir="$STATE/$1"
  if port_open "$port"; then
    log "port $port is taken by another program"
    return 1
  fi
  mkdir -p "$dir/root" "$dir/dbs" "$dir/lock"
  ln -s "$FBL/plugins" "$dir/root/plugins"
  ln -s "$FBL/intl" "$dir/root/intl"
  cp "$FBL/firebird.msg" "$dir/root/"
  cp "$FBL/plugins.conf" "$dir/root/" 2>/dev/null || cp /etc/firebird/3.0/plugins.conf "$dir/root/"
  cat > "$dir/root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = $HOST
SecurityDatabase = $dir/root/security3.fdb
ServerMode = Super
AuthServer = Srp
AuthClient = Srp, Legacy_Auth
UserManager = Srp
DatabaseAccess = Restrict $dir/dbs
CONF
  printf 'security.db = %s/root/security3.fdb\n{\n RemoteAccess = false\n}\nOrdanix = %s/dbs/ordanix.fdb\n' \
    "$dir" "$dir" > "$dir/root/databases.conf"
  if ! printf "create database '%s/root/security3.fdb' user 'SYSDBA';\ncommit;\ncreate user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
       "$dir" "$PASSWORD" | FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" isql-fb -q >"$dir/isql.log" 2>&1; then
    log "creating the security database of $name failed (see $dir/isql.log)"
    return 1
  fi
  FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" setsid "$SERVER" >"$dir/server.log" 2>&1 < /dev/null &
  local pid=$!
  echo "$pid" > "$dir/server.pid"
  for _ in $(seq 100); do
    port_open "$port" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  log "the server $name did not open port $port (see $dir/server.log)"
  kill "$pid" 2>/dev/null || true
  return 1
}

rm -rf "$STATE"
mkdir -p "$STATE"
chmod 700 "$STATE"
PASSWORD=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')

# The main server, a second one that the tests may kill to see a lost connection, and a third
# one that a test stops and starts again (as a user meets a server that goes away and comes
# back), from its own configuration root.
start_instance main "$PORT" || exit 0
KILL_OK=1
start_instance victim "$KILL_PORT" || KILL_OK=0
RESTART_OK=1
start_instance restart "$RESTART_PORT" || RESTART_OK=0

umask 077
{
  echo "FB_HOST=$HOST"
  echo "FB_PORT=$PORT"
  echo "FB_ALIAS=Ordanix"
  echo "FB_DBDIR=$STATE/main/dbs"
  echo "FB_USER=SYSDBA"
  echo "FB_PASSWORD=$PASSWORD"
  echo "FB_PID=$(cat "$STATE/main/server.pid")"
  if [ "$KILL_OK" = 1 ]; then
    echo "FB_VICTIM_PORT=$KILL_PORT"
    echo "FB_VICTIM_DBDIR=$STATE/victim/dbs"
    echo "FB_VICTIM_PID=$(cat "$STATE/victim/server.pid")"
  fi
  if [ "$RESTART_OK" = 1 ]; then
    echo "FB_SERVER=$SERVER"
    echo "FB_RESTART_PORT=$RESTART_PORT"
    echo "FB_RESTART_DIR=$STATE/restart"
  fi
} > "$STATE/env"
log "server running on $HOST:$PORT"
