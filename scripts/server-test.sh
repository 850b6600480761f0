#!/usr/bin/env bash
# Starts a real Firebird 3 server on 127.0.0.1 (no systemd), runs the tests
# that reach databases over TCP, then stops it.
set -euo pipefail
BUILD=${1:?build folder}
R=/usr/lib/x86_64-linux-gnu/firebird/3.0
S=$(mktemp -d /tmp/orvantia-fbsrv-XXXXXX)
PORT=${ORVANTIA_TEST_FB_PORT:-3051}
PW=ci_$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
for f in firebird.msg intl plugins UDF lib plugins.conf; do ln -sfn "$R/$f" "$S/$f"; done
cp /var/lib/firebird/3.0/system/security3.fdb "$S/"
printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %s/security3.fdb\n' "$PORT" "$S" > "$S/firebird.conf"
echo "create or alter user SYSDBA password '$PW' using plugin Srp; commit;" | FIREBIRD=$S isql-fb -q -user SYSDBA "$S/security3.fdb" >/dev/null
FIREBIRD=$S /usr/sbin/firebird &
PID=$!
stop_server() {
  kill "$PID" 2>/dev/null || true
  for i in $(seq 1 50); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  rm -rf "$S"
}
trap stop_server EXIT
for i in $(seq 1 50); do
  (exec 3<>/dev/tcp/127.0.0.1/$PORT) 2>/dev/null && break
  sleep 0.1
done
mkdir -p "$S/data"
ORVANTIA_TEST_FB_HOST=127.0.0.1 ORVANTIA_TEST_FB_PORT=$PORT ORVANTIA_TEST_FB_PASSWORD=$PW ORVANTIA_TEST_FB_DIR=$S/data \
  ctest --test-dir "$BUILD" --output-on-failure -R '^test_server:' --timeout 300
