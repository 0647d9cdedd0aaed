#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time: FUZZ_SECONDS (default 20) per target. Seeds come from
# tests/fixtures/fuzz/<name>/; new findings stay in build-fuzz/corpus/<name>.
# For long runs with a report, see tools/fuzz-campaign.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/fuzz-lib.sh
SECONDS_PER_TARGET=${FUZZ_SECONDS:-20}
mapfile -t names < <(fuzz_target_names)
if [ ${#names[@]} -eq 0 ]; then echo "fuzz: no targets"; exit 0; fi
fuzz_build "${names[@]}"
status=0
deep="$FUZZ_BUILD_DIR/deep"
fuzz_deep_inputs "$deep"
for name in "${names[@]}"; do
  [ -d "$deep/$name" ] || continue
  echo "fuzz: $name on inputs nested tens of thousands deep"
  if ! ASAN_OPTIONS=$(fuzz_asan_options "$name") \
      "$FUZZ_BUILD_DIR/tests/fuzz/fuzz_$name" -rss_limit_mb=2048 -timeout=60 "$deep/$name"/* \
      > "$FUZZ_BUILD_DIR/fuzz-$name-deep.log" 2>&1; then
    echo "fuzz: $name crashed on deep input; see $FUZZ_BUILD_DIR/fuzz-$name-deep.log"
    tail -40 "$FUZZ_BUILD_DIR/fuzz-$name-deep.log"
    status=1
  fi
done
for name in "${names[@]}"; do
  mapfile -t arguments < <(fuzz_arguments "$name")
  echo "fuzz: $name for ${SECONDS_PER_TARGET}s"
  if ! ASAN_OPTIONS=$(fuzz_asan_options "$name") \
      "$FUZZ_BUILD_DIR/tests/fuzz/fuzz_$name" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=0 \
      -artifact_prefix="$FUZZ_BUILD_DIR/fuzz-$name-" "${arguments[@]}" > "$FUZZ_BUILD_DIR/fuzz-$name.log" 2>&1; then
    echo "fuzz: $name found a crash; see $FUZZ_BUILD_DIR/fuzz-$name.log"
    tail -40 "$FUZZ_BUILD_DIR/fuzz-$name.log"
    status=1
  fi
done
exit $status
