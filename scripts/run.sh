#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the editor with the given
# file or folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

if [ -x "$build/vemora" ]; then
    exec "$build/vemora" "$@"
fi
# Until the editor window exists, the command-line tool shows what the core makes of a file.
exec "$build/vemora-css" "$@"
