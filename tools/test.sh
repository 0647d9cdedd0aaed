#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the engine and host
# tests (ctest), the UI's unit tests (vitest) and the end-to-end tests in the
# real app under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
status=0
(cd "$BUILD_DIR" && ctest --output-on-failure -j2) || status=1
npx vitest run || status=1
tests/e2e/run.sh "$BUILD_DIR" || status=1
tools/fuzz.sh || status=1
exit $status
