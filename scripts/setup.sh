#!/usr/bin/env bash
# Brings a fresh Debian 12 machine to where the page and the program build and their tests run.
# Idempotent: installs only what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
    build-essential cmake pkg-config git
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libbrotli-dev brotli
    libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libx11-dev libxtst-dev
    libevdev-dev
    xvfb xcompmgr openbox xfwm4 xdotool x11-utils imagemagick dbus-daemon dbus-x11 libglib2.0-bin
    chromium clang libclang-rt-14-dev clang-format nodejs npm
    dpkg-dev file desktop-file-utils lintian
    fonts-wqy-microhei
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# A machine may bring its own Node.js; then Debian's is not needed.
if command -v node >/dev/null && command -v npm >/dev/null; then
    filtered=()
    for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
    missing=("${filtered[@]}")
fi
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

page="$here/apps/desktop/page"
stamp="$page/node_modules/.package-lock.json"
if [[ ! -f $stamp || $page/package-lock.json -nt $stamp ]]; then
    echo "setup: npm ci"
    (cd "$page" && npm ci --no-audit --no-fund --loglevel=error)
fi
