#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine, as root or as a user with sudo.
#   ./setup.sh run    install, build, prepare the data folder, start the contacts program
#   ./setup.sh test   install, build and run every test headless
# Both are quick on a second run: installed packages are skipped, the build is incremental.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev qt6-svg-dev
    qt6-webengine-dev qt6-tools-dev qt6-tools-dev-tools libgl-dev libx11-dev
    libsqlite3-dev libsqlitecpp-dev libpcre2-dev libminizip-dev zlib1g-dev libbz2-dev
    libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
    iso-codes famfamfam-flag-png libphonenumber-dev oxygen-icon-theme
    libebook1.2-dev evolution-data-server dbus-daemon
    locales libjs-leaflet
    clang libclang-rt-14-dev
)
BUILD_DIR=${QOR_BUILD_DIR:-build}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

build() {
    if [ ! -f "$BUILD_DIR/build.ninja" ]; then
        cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$BUILD_DIR"
}

run_program() {
    # Puts the database and its templates into the user's data folder where
    # they are missing; an existing database is never replaced.
    "$BUILD_DIR/tools/qor_install_data" "$BUILD_DIR/templates"
    local program="$BUILD_DIR/bin/QorContacts.exe"
    if [ ! -x "$program" ]; then
        echo "The contacts program is not built yet."
        return 0
    fi
    exec "$program"
}

run_tests() {
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
}

case "${1:-}" in
    run) install_packages; build; run_program ;;
    test) install_packages; build; run_tests ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
