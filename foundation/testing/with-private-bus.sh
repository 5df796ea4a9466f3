#!/bin/sh
# Runs a test program on a session bus of its own with a throwaway home and
# XDG folders, so the desktop services the bus starts for it (the address
# book) keep their data there and never touch the user's. Sets QOR_PRIVATE_BUS
# for the tests that need this; without dbus-run-session the program runs
# without it and those tests skip themselves.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/qor-bus-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
unset DBUS_SESSION_BUS_ADDRESS
if command -v dbus-run-session >/dev/null 2>&1; then
    QOR_PRIVATE_BUS=1 dbus-run-session -- "$@"
else
    "$@"
fi
