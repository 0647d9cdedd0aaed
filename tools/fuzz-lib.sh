# Shared by tools/fuzz.sh (CI's short run) and tools/fuzz-campaign.sh (long
# runs by hand): builds the libFuzzer targets and knows each one's options.
# Source it from the repository's root.
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
# Where each target's corpus grows (<dir>/<target>); a long campaign's corpus
# is worth keeping apart from the build, e.g. FUZZ_CORPUS_DIR=../fuzz-corpus.
FUZZ_CORPUS_DIR=${FUZZ_CORPUS_DIR:-$FUZZ_BUILD_DIR/corpus}
# Undefined behaviour stops a run even where the build's flags would not.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# A freed block waits in a 64 MB quarantine (not ASan's 256 MB) before reuse:
# still far more than one input frees, so a use after free within an input is
# caught, but memory is reused instead of faulting in fresh pages for every
# allocation, which took a quarter of doc_html's time. A target may set a
# smaller one (tests/fixtures/fuzz/<name>.asan, see fuzz_asan_options). No
# call stack is kept for each allocation (a tenth of doc_html's time): a
# finding's report still shows where it failed, and running the target on the
# saved input by hand, with ASan's defaults, shows where the memory was
# allocated and freed.
export ASAN_OPTIONS=quarantine_size_mb=64:malloc_context_size=0
# The font libraries' lifetime caches are not leaks of ours.
export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/leak-suppressions.txt:print_suppressions=0

# The target names (tests/fuzz/<name>.fuzz.cpp), one a line.
fuzz_target_names() {
  local source
  for source in tests/fuzz/*.fuzz.cpp; do basename "$source" .fuzz.cpp; done
}

# Configures build-fuzz once (clang, ASan + UBSan) and builds the named
# targets; FUZZ_SKIP_BUILD=1 uses the targets as they are.
fuzz_build() {
  [ "${FUZZ_SKIP_BUILD:-0}" = 1 ] && return 0
  if [ ! -f "$FUZZ_BUILD_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPRYN_FUZZ=ON -DPRYN_BUILD_APP=OFF -DPRYN_BUILD_TESTS=OFF -DPRYN_BUILD_BENCH=OFF >/dev/null
  fi
  local targets=() name
  for name in "$@"; do targets+=("fuzz_$name"); done
  ninja -C "$FUZZ_BUILD_DIR" "${targets[@]}"
}

# Prints target NAME's ASan options: the shared ones above, then those of
# tests/fixtures/fuzz/<name>.asan (one a line, `#` for comments; a later
# option wins).
fuzz_asan_options() {
  local own="tests/fixtures/fuzz/$1.asan" options=$ASAN_OPTIONS line
  if [ -f "$own" ]; then
    while IFS= read -r line; do
      [ -n "$line" ] && [ "${line#\#}" = "$line" ] && options+=":$line"
    done < "$own"
  fi
  echo "$options"
}

# Prints the libFuzzer arguments of a target, one a line: its corpus, seeds,
# dictionary and options (tests/fixtures/fuzz/<name>.options, one flag a line),
# and unless those set one, a -max_len that lets the largest seed in whole
# (by default libFuzzer cuts inputs at 4 KB; PDF and DOCX seeds are larger).
fuzz_arguments() {
  local name=$1 corpus="$FUZZ_CORPUS_DIR/$1" seeds="tests/fixtures/fuzz/$1" options="tests/fixtures/fuzz/$1.options"
  local largest=0 size file
  mkdir -p "$corpus"
  if [ -f "$options" ]; then grep -v '^#' "$options"; fi
  if [ ! -f "$options" ] || ! grep -q '^-max_len=' "$options"; then
    if [ -d "$seeds" ]; then
      for file in "$seeds"/*; do
        size=$(stat -L -c %s "$file")
        [ "$size" -gt "$largest" ] && largest=$size
      done
    fi
    local maxLen=$((largest * 2))
    [ "$maxLen" -lt 16384 ] && maxLen=16384
    echo "-max_len=$maxLen"
  fi
  # Leaks are looked for once, at exit: checking after every input that
  # allocated more than it freed rescans the whole heap each time, which made
  # doc_html 13 times slower (LeakSanitizer still reports at exit).
  echo "-detect_leaks=0"
  echo "-rss_limit_mb=2048"
  echo "-timeout=${FUZZ_TIMEOUT:-10}"
  [ -f "tests/fixtures/fuzz/$name.dict" ] && echo "-dict=tests/fixtures/fuzz/$name.dict"
  echo "$corpus"
  [ -d "$seeds" ] && echo "$seeds"
  return 0
}

# Repeats TEXT COUNT times.
repeated() { local text=$1 count=$2; printf "%${count}s" '' | sed "s/ /$(printf '%s' "$text" | sed 's/[\/&]/\\&/g')/g"; }

# Writes inputs nested tens of thousands deep into DIR/<target>/, made here
# rather than committed (megabytes each), so that every run checks under the
# sanitizers, whose larger stack frames overflow sooner, that no walk recurses
# once per level of input.
fuzz_deep_inputs() {
  local dir=$1 part=$'\n@@part@@\n'
  mkdir -p "$dir/docx_parts" "$dir/document_export" "$dir/doc_html"
  local head='<w:document><w:body><w:p><w:r><w:t>before</w:t></w:r><w:r>' tail='</w:r></w:p></w:body></w:document>'
  printf '%s' "$head$(repeated '<w:pict>' 80000)$(repeated '</w:pict>' 80000)$tail" > "$dir/docx_parts/pict"
  printf '%s' "$head<w:pict>$(repeated '<v:group>' 80000)$(repeated '</v:group>' 80000)</w:pict>$tail" \
    > "$dir/docx_parts/vml-group"
  printf '%s' "$head<w:drawing><a:graphicData uri=\"wordprocessingGroup\">$(repeated '<wpg:grpSp>' 80000)$(
    repeated '</wpg:grpSp>' 80000)</a:graphicData></w:drawing>$tail" > "$dir/docx_parts/drawing-group"
  printf '%s' "$head$(repeated '<w:pict><v:textbox><w:txbxContent><w:p><w:r>' 10000)$(
    repeated '</w:r></w:p></w:txbxContent></v:textbox></w:pict>' 10000)$tail" > "$dir/docx_parts/text-boxes"
  printf '%s' "$head$(repeated '<mc:AlternateContent><mc:Fallback>' 80000)$(
    repeated '</mc:Fallback></mc:AlternateContent>' 80000)$tail" > "$dir/docx_parts/alternate-content"
  printf '%s' "<w:document><w:body><w:p><m:oMath>$(repeated '<m:e>' 80000)$(repeated '</m:e>' 80000)</m:oMath></w:p></w:body></w:document>" \
    > "$dir/docx_parts/equation"
  printf '%s' "$head$tail$part<w:styles>$(repeated '<w:style><w:basedOn w:val="a"/>' 80000)$(repeated '</w:style>' 80000)</w:styles>" \
    > "$dir/docx_parts/styles"
  printf '%s' "{\"type\":\"doc\",\"attrs\":{\"a\":$(repeated '[' 200000)$(repeated ']' 200000)},\"content\":[]}" \
    > "$dir/document_export/attribute"
  printf '%s' "{\"type\":\"doc\",\"content\":[$(repeated '{"type":"blockquote","content":[' 50000)$(repeated ']}' 50000)]}" \
    > "$dir/document_export/tree"
  printf '%s' "$(repeated '<div>' 200000)x" > "$dir/doc_html/div"
  printf '%s' "$(repeated '<table><tr><td>' 50000)x" > "$dir/doc_html/table"
}
