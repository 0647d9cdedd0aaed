#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
xvfb-run -a -s "-screen 0 1400x1000x24" node bench/host/host-bench.mjs
