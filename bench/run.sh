#!/usr/bin/env bash
# Runs every benchmark (each compares us with other tools in one run) and
# prints ratios. Build first: tools/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export PRYN_BUILD_DIR=$(realpath "${BUILD_DIR:-build}")
for script in bench/*/run.sh; do
  echo "== $(dirname "$script")"
  bash "$script"
done
