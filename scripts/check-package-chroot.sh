#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 chroot (made with debootstrap the first
# time) and starts the editor there as a normal user on a virtual display, with bootstrap.css;
# a screenshot of its window with the Preview page shown goes to build/package/chroot.png.
# Needs root, the network for the Debian archive, and scripts/package.sh run before.
#   scripts/check-package-chroot.sh [CHROOT] [DISPLAY_NUMBER]
set -euo pipefail
cd "$(dirname "$0")/.."

root=${1:-/var/tmp/vemora-bookworm}
display=${2:-73}
deb=$(ls build/package/vemora_*_*.deb | tail -1)
for tool in debootstrap Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi

mounted=()
# Processes living in the chroot (the engine's helpers end a moment after the editor).
in_chroot() {
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && return 0
    done
    return 1
}
cleanup() {
    [ -n "${app:-}" ] && { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; } || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    for _ in $(seq 50); do in_chroot || break; sleep 0.1; done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || true; done
}
trap cleanup EXIT
mount_in() { mount "$@" && mounted+=("${@: -1}"); }
mount_in -t proc proc "$root/proc"
mount_in --bind /dev "$root/dev"
mount_in -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" # the engine shares its pictures here
mkdir -p "$root/tmp/.X11-unix"
mount_in --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

cp "$deb" "$root/tmp/vemora.deb"
chroot "$root" /bin/sh -c 'export DEBIAN_FRONTEND=noninteractive;
    apt-get update -qq && apt-get install -y -qq --no-install-recommends /tmp/vemora.deb >/dev/null'
chroot "$root" /bin/sh -c 'id tester >/dev/null 2>&1 || useradd -m tester'
mkdir -p "$root/home/tester/site"
cp tests/corpus/bootstrap-5.3.9.css "$root/home/tester/site/"
chroot "$root" chown -R tester: /home/tester

Xvfb ":$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
chroot --userspec=tester:tester "$root" /usr/bin/env -i HOME=/home/tester PATH=/usr/bin:/bin DISPLAY=":$display" \
    /usr/bin/vemora /home/tester/site/bootstrap-5.3.9.css >build/package/chroot.log 2>&1 &
app=$!
sleep 6
kill -0 "$app" || { echo "the editor ended:"; cat build/package/chroot.log; exit 1; } >&2
export DISPLAY=":$display"
# The Preview page, with the focus on the style sheet.
xdotool mousemove 120 86 click 1
sleep 0.5
xdotool mousemove 722 70 click 1
sleep 6
import -display ":$display" -window root build/package/chroot.png
kill -0 "$app" || { echo "the editor ended:"; cat build/package/chroot.log; exit 1; } >&2
echo "the editor runs in $root; screenshot: build/package/chroot.png"
