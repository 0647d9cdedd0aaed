#!/bin/sh
# Runs a command in a D-Bus session of its own where gnome-keyring serves the
# Secret Service with a fresh, unlocked test keyring (in a temporary home that
# is removed afterwards). The user's own keyring is never touched.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT INT TERM
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home"
dbus-run-session -- sh -c 'printf "test-keyring" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null && exec "$@"' keyring "$@"
