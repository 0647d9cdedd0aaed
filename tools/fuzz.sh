#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time: FUZZ_SECONDS (default 20) per target. Seeds come from
# tests/fixtures/fuzz/<name>/; new findings stay in build-fuzz/corpus/<name>.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${FUZZ_SECONDS:-20}
BUILD_DIR=build-fuzz
shopt -s nullglob
sources=(tests/fuzz/*.fuzz.cpp)
if [ ${#sources[@]} -eq 0 ]; then echo "fuzz: no targets"; exit 0; fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPRYN_FUZZ=ON -DPRYN_BUILD_APP=OFF -DPRYN_BUILD_TESTS=OFF -DPRYN_BUILD_BENCH=OFF >/dev/null
fi
targets=()
for source in "${sources[@]}"; do targets+=("fuzz_$(basename "$source" .fuzz.cpp)"); done
ninja -C "$BUILD_DIR" "${targets[@]}"
status=0
for source in "${sources[@]}"; do
  name=$(basename "$source" .fuzz.cpp)
  corpus="$BUILD_DIR/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fixtures/fuzz/$name" ] && seeds=("tests/fixtures/fuzz/$name")
  echo "fuzz: $name for ${SECONDS_PER_TARGET}s"
  if ! "$BUILD_DIR/tests/fuzz/fuzz_$name" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=0 "$corpus" "${seeds[@]}" > "$BUILD_DIR/fuzz-$name.log" 2>&1; then
    echo "fuzz: $name found a crash; see $BUILD_DIR/fuzz-$name.log"
    tail -40 "$BUILD_DIR/fuzz-$name.log"
    status=1
  fi
done
exit $status
