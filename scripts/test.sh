#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEMORA_WERROR="${VEMORA_WERROR:-ON}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# Qt WebEngine refuses its sandbox as root; only then is it switched off.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

# Widget tests need a display; a virtual one is made when none is there.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
fi
exec ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
