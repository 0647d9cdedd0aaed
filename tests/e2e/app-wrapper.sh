#!/usr/bin/env bash
# WebKitWebDriver starts this instead of the app, so the harness learns the
# app's exit status.
"$PRYN_E2E_APP" "$@"
status=$?
echo "$status" > "$PRYN_E2E_EXIT_FILE"
exit $status
