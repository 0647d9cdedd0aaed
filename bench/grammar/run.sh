#!/usr/bin/env bash
# The grammar aid in the real app; PRYN_BASELINE_BINARY (optional) names a
# build without it to compare start-up with.
set -euo pipefail
cd "$(dirname "$0")/../.."
xvfb-run -a -s "-screen 0 1400x1000x24" node bench/grammar/grammar-bench.mjs
