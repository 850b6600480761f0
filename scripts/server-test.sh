#!/usr/bin/env bash
# Starts a real Firebird 3 server on 127.0.0.1 (no systemd), runs the tests
# that reach databases over TCP, then stops it.
set -euo pipefail
BUILD=${1:?build folder}
R=/usr/lib/x86_64-linux-gnu/firebird/3.0
S=$(mktemp -d /tmp/orvantia-fbsrv-XXXXXX)
PW=ci_$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
for f in firebird.msg intl plugins UDF lib plugins.conf; do ln -sfn "$R/$f" "$S/$f"; done
cp /var/lib/firebird/3.0/system/security3.fdb "$S/"
# The server's settings: its own security database (where its password goes)
# and the port, written again below when another is taken.
server_conf() {
  printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %s/security3.fdb\n' "$1" "$S" > "$S/firebird.conf"
}
server_conf "${ORVANTIA_TEST_FB_PORT:-3051}"
echo "create or alter user SYSDBA password '$PW' using plugin Srp; commit;" | FIREBIRD=$S isql-fb -q -user SYSDBA "$S/security3.fdb" >/dev/null
PID=
stop_server() {
  if [ -n "$PID" ]; then
    kill "$PID" 2>/dev/null || true
    for i in $(seq 1 50); do
      kill -0 "$PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
  fi
  rm -rf "$S"
}
trap stop_server EXIT
listening() { (exec 3<>/dev/tcp/127.0.0.1/$1) 2>/dev/null; }
# The server on the port is ours when it takes our password.
ours() { ISC_USER=SYSDBA ISC_PASSWORD=$PW fbsvcmgr "127.0.0.1/$1:service_mgr" info_server_version >/dev/null 2>&1; }
# The port asked for, or a free one from 3051 on (from a point of its own in
# each run): a server another run of these tests has on a port is never
# taken for this one.
PORT=${ORVANTIA_TEST_FB_PORT:-$((3051 + RANDOM % 400))}
for attempt in $(seq 1 20); do
  if [ -z "${ORVANTIA_TEST_FB_PORT:-}" ]; then
    while listening "$PORT"; do PORT=$((PORT + 1)); done
  fi
  server_conf "$PORT"
  FIREBIRD=$S /usr/sbin/firebird &
  PID=$!
  for i in $(seq 1 50); do
    listening "$PORT" && break
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$PID" 2>/dev/null && ours "$PORT"; then
    break
  fi
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=
  if [ -n "${ORVANTIA_TEST_FB_PORT:-}" ]; then
    echo "Il server Firebird di prova non parte sulla porta $PORT." >&2
    exit 1
  fi
  PORT=$((PORT + 1))
done
if [ -z "$PID" ]; then
  echo "Il server Firebird di prova non parte." >&2
  exit 1
fi
mkdir -p "$S/data"
ORVANTIA_TEST_FB_HOST=127.0.0.1 ORVANTIA_TEST_FB_PORT=$PORT ORVANTIA_TEST_FB_PASSWORD=$PW ORVANTIA_TEST_FB_DIR=$S/data \
  ctest --test-dir "$BUILD" --output-on-failure -R '^test_server:' --timeout 300
