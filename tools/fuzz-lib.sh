# Shared by tools/fuzz.sh (CI's short run) and tools/fuzz-campaign.sh (long
# runs by hand): builds the libFuzzer targets and knows each one's options.
# Source it from the repository's root.
FUZZ_BUILD_DIR=build-fuzz
# Undefined behaviour stops a run even where the build's flags would not.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The target names (tests/fuzz/<name>.fuzz.cpp), one a line.
fuzz_target_names() {
  local source
  for source in tests/fuzz/*.fuzz.cpp; do basename "$source" .fuzz.cpp; done
}

# Configures build-fuzz once (clang, ASan + UBSan) and builds the named targets.
fuzz_build() {
  if [ ! -f "$FUZZ_BUILD_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPRYN_FUZZ=ON -DPRYN_BUILD_APP=OFF -DPRYN_BUILD_TESTS=OFF -DPRYN_BUILD_BENCH=OFF >/dev/null
  fi
  local targets=() name
  for name in "$@"; do targets+=("fuzz_$name"); done
  ninja -C "$FUZZ_BUILD_DIR" "${targets[@]}"
}

# Prints the libFuzzer arguments of a target, one a line: its corpus, seeds
# and dictionary, and a -max_len that lets the largest seed in whole (by
# default libFuzzer cuts inputs at 4 KB; PDF and DOCX seeds are larger).
fuzz_arguments() {
  local name=$1 corpus="$FUZZ_BUILD_DIR/corpus/$1" seeds="tests/fixtures/fuzz/$1"
  local largest=0 size file
  mkdir -p "$corpus"
  if [ -d "$seeds" ]; then
    for file in "$seeds"/*; do
      size=$(stat -L -c %s "$file")
      [ "$size" -gt "$largest" ] && largest=$size
    done
  fi
  local maxLen=$((largest * 2))
  [ "$maxLen" -lt 16384 ] && maxLen=16384
  echo "-max_len=$maxLen"
  echo "-rss_limit_mb=2048"
  echo "-timeout=10"
  [ -f "tests/fixtures/fuzz/$name.dict" ] && echo "-dict=tests/fixtures/fuzz/$name.dict"
  echo "$corpus"
  [ -d "$seeds" ] && echo "$seeds"
  return 0
}
