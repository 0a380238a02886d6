#!/usr/bin/env bash
# Installs the Debian packages the editor and its tests need, only when one is missing,
# so a second run costs a few dpkg queries.
set -euo pipefail

packages=(
    cmake g++ ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-webchannel-dev qt6-image-formats-plugins
    libqscintilla2-qt6-dev libtidy-dev libgumbo-dev libfontconfig-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-apps imagemagick fonts-dejavu-core
    xdg-utils xdotool xclip
    desktop-file-utils appstream dpkg-dev fakeroot
)

# The data folder checks run on node; any recent one will do.
if ! command -v node >/dev/null 2>&1; then
    packages+=(nodejs)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        SUDO=sudo
    else
        echo "install-deps: missing packages (${missing[*]}); run this script as root" >&2
        exit 1
    fi
else
    SUDO=
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
