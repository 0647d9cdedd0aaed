#!/usr/bin/env bash
# End-to-end tests: the real prynwrite under Xvfb, driven through WebKitWebDriver.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build}
export PRYN_BUILD_DIR=$(realpath "$BUILD_DIR")
shopt -s nullglob
tests=(tests/e2e/*.test.mjs)
if [ ${#tests[@]} -eq 0 ]; then
  echo "e2e: no tests"
  exit 0
fi
exec xvfb-run -a -s "-screen 0 1400x1000x24" node --test --test-concurrency=1 "${tests[@]}"
