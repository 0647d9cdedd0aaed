#!/usr/bin/env bash
# Installs what is missing, builds, and runs the app on a sample. Without a
# display the app runs under Xvfb long enough to save a screenshot, and the
# pryn tool shows what it makes of the sample.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
sample="$BUILD_DIR/samples/letter.pdf"
if [ -n "${DISPLAY:-}" ]; then
  exec "$BUILD_DIR/app/prynwrite" ${sample:+$( [ -f "$sample" ] && echo "$sample")}
fi
echo "No display: running the app under Xvfb and saving a screenshot to $BUILD_DIR/screenshot.png"
xvfb-run -a -s "-screen 0 1400x1000x24" bash -c "
  \"$BUILD_DIR/app/prynwrite\" $( [ -f "$sample" ] && echo "$sample") & app=\$!
  sleep 5; import -window root \"$BUILD_DIR/screenshot.png\"; kill \$app"
if [ -f "$sample" ]; then
  "$BUILD_DIR/cli/pryn" convert "$sample" "$BUILD_DIR/letter.html" && cat "$BUILD_DIR/letter.html"
else
  "$BUILD_DIR/cli/pryn" --help
fi
