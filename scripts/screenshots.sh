#!/usr/bin/env bash
# Takes the pictures of the first day in docs/screenshots: the login, the
# main window on the demo estate, the settings and the start-up error of a
# missing installation, under Xvfb with the Openbox window manager, at
# 1280x720, 1280x720 at 150 % and 1920x1080.
#   scripts/screenshots.sh [build folder] [output folder]
# Needs xvfb-run, openbox and a built program (and builds tools/screengrab).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=${2:-$ROOT/docs/screenshots}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cmake -S "$ROOT/tools/screengrab" -B "$WORK/screengrab" -G Ninja >/dev/null
cmake --build "$WORK/screengrab" >/dev/null
GRAB=$WORK/screengrab/screengrab
mkdir -p "$OUT"

# One screen: NAME WIDTHxHEIGHT SCALE and where the settings tile stands
# (screen pixels) when the main window opens for the first time.
shoot() {
  local name=$1 size=$2 scale=$3 tile=$4
  cat > "$WORK/scene.sh" <<SCENE
#!/usr/bin/env bash
set -u
export QT_SCALE_FACTOR=$scale
openbox >/dev/null 2>&1 &
sleep 1
ORVANTIA_HOME=$WORK/demo "$BUILD/src/app/orvantia" >/dev/null 2>&1 &
app=\$!
sleep 4
$GRAB shot "$OUT/login-$name.png"
$GRAB type demo; $GRAB key Tab; $GRAB type demo1234; $GRAB key Return
sleep 7
$GRAB shot "$OUT/main-menu-$name.png"
$GRAB click $tile
sleep 3
$GRAB shot "$OUT/settings-$name.png"
$GRAB key Escape
sleep 1
kill \$app; wait \$app 2>/dev/null
ORVANTIA_HOME=/opt/orvantia-non-installata "$BUILD/src/app/orvantia" >/dev/null 2>&1 &
app=\$!
sleep 3
$GRAB shot "$OUT/startup-error-$name.png"
kill \$app; wait \$app 2>/dev/null
exit 0
SCENE
  chmod +x "$WORK/scene.sh"
  # Each screen starts from a window that has never been placed.
  rm -rf "$WORK/demo"
  "$BUILD/src/setup/orvantia-setup" demo "$WORK/demo" >/dev/null
  xvfb-run -a -s "-screen 0 ${size}x24" "$WORK/scene.sh"
}

shoot 1280x720 1280x720 1 29,648
shoot 1280x720-150 1280x720 1.5 43,658
shoot 1920x1080 1920x1080 1 341,901
