#!/usr/bin/env bash
# Serves the built web toys on 127.0.0.1 for a quick try (Ctrl-C stops it).
#   scripts/serve-web.sh [SITE_DIR] [PORT]     (default build-web/site, 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web/site}
port=${2:-8080}
if [ ! -f "$site/index.html" ]; then
  echo "no web toys in $site: build them with scripts/build-web.sh" >&2
  exit 1
fi
exec node web/serve.mjs "$site" "$port"
