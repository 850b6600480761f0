#!/usr/bin/env bash
# Orvantia from a fresh Debian 12 machine:
#   ./orvantia.sh run    installs what is missing, builds, creates the demo installation and starts the program
#   ./orvantia.sh test   installs what is missing, builds and runs every test
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${ORVANTIA_BUILD_DIR:-$ROOT/build}
mode=${1:-run}

scripts/install-deps.sh
# clang builds the program and its tests in some 15% less processor time than
# GCC, with a third of its memory (docs/development.md); CC and CXX name another
# compiler for a new build folder (a folder keeps the compiler it was first
# configured with).
export CC=${CC:-clang} CXX=${CXX:-clang++}
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

case "$mode" in
  run)
    DEMO=${ORVANTIA_HOME:-$ROOT/demo}
    SETUP="$BUILD/src/setup/orvantia-setup"
    if [ -e "$DEMO" ] && ! "$SETUP" check "$DEMO" --number 100; then
      # A demo that does not open is set aside (nothing is deleted) and made again.
      aside="$DEMO.incompleta-$(date +%Y%m%d-%H%M%S)"
      echo "La demo in $DEMO è incompleta: la sposto in $aside e la ricreo." >&2
      mv "$DEMO" "$aside"
    fi
    if [ ! -e "$DEMO" ]; then
      "$SETUP" demo "$DEMO"
    fi
    export ORVANTIA_HOME="$DEMO"
    cd "$DEMO"
    exec "$BUILD/src/app/orvantia" "${@:2}"
    ;;
  test)
    # The start-up against a real Firebird server first, then every test
    # (the repository's guards among them).
    scripts/server-test.sh "$BUILD"
    # Two tests more than there are cores: a test waits on its databases' disk
    # and on the windows it opens for a part of its time, which another one
    # uses (with one more, two cores stood idle a quarter of the run).
    ctest --test-dir "$BUILD" --output-on-failure -j "$(( $(nproc) + 2 ))" --timeout 900
    ;;
  *)
    echo "uso: $0 run|test" >&2
    exit 2
    ;;
esac
