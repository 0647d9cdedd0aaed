#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives a working installation: the
# programs, their modules, the desktop entry, icons, metadata and manual page;
# the installed app, started with a file, opens it. Usage:
# installed_app.test.sh <build dir> <version> <file to open>
set -euo pipefail
build=$1 version=$2 document=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log"

for file in bin/prynwrite bin/pryn lib/pryn/pryn-pdf.so lib/pryn/pryn-typeset.so lib/pryn/pryn-ocr.so \
  share/applications/pryn-write.desktop share/metainfo/com.prynwrite.app.metainfo.xml \
  share/icons/hicolor/scalable/apps/pryn-write.svg share/icons/hicolor/48x48/apps/pryn-write.png \
  share/icons/hicolor/256x256/apps/pryn-write.png share/man/man1/pryn.1.gz share/doc/pryn-write/copyright; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$prefix/share/applications/pryn-write.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/com.prynwrite.app.metainfo.xml" > "$work/appstream.log" ||
  { cat "$work/appstream.log" >&2; fail "AppStream metadata does not validate"; }
grep -q "release version=\"$version\"" "$prefix/share/metainfo/com.prynwrite.app.metainfo.xml" ||
  fail "metadata names another version than $version"
[ "$("$prefix/bin/pryn" --version)" = "pryn $version" ] || fail "installed pryn reports another version"
[ "$("$prefix/bin/prynwrite" --version)" = "Pryn Write $version" ] || fail "installed app reports another version"
zcat "$prefix/share/man/man1/pryn.1.gz" | grep -q '^\.SH DESCRIPTION' || fail "manual page has no description"

# A PDF needs the pdf module, which the installed app must find in its own lib/pryn.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
title="$(basename "$document") - Pryn Write"
xvfb-run -a bash -c '
  "$1" "$2" & app=$!
  for _ in $(seq 120); do
    if xdotool search --name "^$3\$" > /dev/null 2>&1; then kill $app; wait $app 2>/dev/null; exit 0; fi
    kill -0 $app 2>/dev/null || exit 2
    sleep 0.5
  done
  kill $app; exit 1' _ "$prefix/bin/prynwrite" "$document" "$title" ||
  fail "the installed app did not open $(basename "$document") (no window titled \"$title\")"

[ "$failures" -eq 0 ] || exit 1
echo "installed app: all checks passed"
