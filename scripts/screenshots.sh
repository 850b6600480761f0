#!/usr/bin/env bash
# Takes every picture of docs/screenshots again, at 1366x768 (the common office
# laptop) under Xvfb with the Openbox window manager:
#  - the login, the main window on the demo estate, the settings and the
#    start-up error of a missing installation (the main window also at
#    1920x1080);
#  - every window and dialog the areas register, each tab of the consoles
#    (window-*.png, tests/screens);
#  - the pictures the area test programs take of their windows, prints and
#    reports (their *Screenshot* tests).
#   scripts/screenshots.sh [build folder] [output folder]
# Needs xvfb-run, openbox and a built program with its tests (and builds
# tools/screengrab). Prints a line per step.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=$(mkdir -p "${2:-$ROOT/docs/screenshots}" && cd "${2:-$ROOT/docs/screenshots}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cmake -S "$ROOT/tools/screengrab" -B "$WORK/screengrab" -G Ninja >/dev/null
cmake --build "$WORK/screengrab" >/dev/null
GRAB=$WORK/screengrab/screengrab
SIZE=1366x768

# Runs a command on a fresh X screen of the given size with Openbox.
on_screen() {
  local size=$1; shift
  cat > "$WORK/screen.sh" <<SCREEN
#!/usr/bin/env bash
openbox >/dev/null 2>&1 &
sleep 1
"\$@"
SCREEN
  chmod +x "$WORK/screen.sh"
  xvfb-run -a -s "-screen 0 ${size}x24" "$WORK/screen.sh" "$@"
}

# The first day: NAME WIDTHxHEIGHT and where the settings tile stands (screen
# pixels) when the main window opens for the first time.
first_day() {
  local name=$1 size=$2 tile=$3
  echo "== primo avvio a $size"
  cat > "$WORK/scene.sh" <<SCENE
#!/usr/bin/env bash
set -u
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
  on_screen "$size" "$WORK/scene.sh"
}

first_day 1366x768 1366x768 64,697
first_day 1920x1080 1920x1080 165,978

echo "== ogni finestra registrata dalle aree"
on_screen $SIZE env QT_QPA_PLATFORM=xcb ORV_WINDOW_SCREENSHOTS="$OUT" \
  "$BUILD/tests/test_screens" --gtest_filter='Screenshots.*' --gtest_brief=1

echo "== una settimana in ufficio"
on_screen $SIZE env QT_QPA_PLATFORM=xcb ORV_OFFICE_SCREENSHOTS="$OUT" \
  "$BUILD/tests/test_screens" --gtest_filter='OfficeWeek.*:OfficeStumbles.*:OfficeRegisterRows.*:OfficeLists.*' --gtest_brief=1

# The pictures each area's tests take; every variable names the folder (the
# older ones only switch the pictures on and write into docs/screenshots).
for area in land registries products notebook monitoring dashboard accounting einvoice contractors reports harvest workforce; do
  echo "== immagini dell'area $area"
  on_screen $SIZE env QT_QPA_PLATFORM=xcb ORV_SCREENSHOTS=1 ORV_DASH_SCREENSHOT="$OUT/dashboard.png" \
    ORV_LAND_SCREENSHOTS="$OUT" ORV_REGISTRIES_SCREENSHOTS="$OUT" ORV_PRODUCTS_SCREENSHOTS="$OUT" \
    ORV_NOTEBOOK_SCREENSHOTS="$OUT" ORV_MONITORING_SCREENSHOTS="$OUT" ORV_REPORTS_SCREENSHOTS="$OUT" \
    ORV_ACCOUNTING_SCREENSHOTS="$OUT" ORV_CONTRACTORS_SCREENSHOTS="$OUT" \
    ORV_HARVEST_SCREENSHOTS="$OUT" ORV_WORKFORCE_SCREENSHOTS="$OUT" \
    "$BUILD/tests/test_$area" --gtest_brief=1 \
    --gtest_filter='*Screenshot*:CoverageWithStationPanel.*:OperatorPrints.*Credentials*' || true
done
# The pages the windows show inside themselves, on the embedded engine.
echo "== le pagine web nelle finestre"
on_screen $SIZE env QT_QPA_PLATFORM=xcb ORV_WEBVIEW_SCREENSHOTS="$OUT" "$BUILD/tests/test_webview" --gtest_brief=1 \
  --gtest_filter='*PlotMap*:*Weather*' || true
echo "Fatto: $OUT"
