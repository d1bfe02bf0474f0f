#!/usr/bin/env bash
# Builds the web toys with Emscripten into a folder of static files that any
# static web server can serve: BUILD_DIR/site (default build-web/site), with
# index.html and one page per toy. Installs what is missing first.
#   scripts/build-web.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}
scripts/install-deps.sh emscripten
# Debian's Emscripten finds its JavaScript modules here; it needs no network.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S web -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "web toys built in $build/site; scripts/serve-web.sh serves them on 127.0.0.1"
