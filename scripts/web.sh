#!/usr/bin/env bash
# web.sh -- installs what the browser build needs (Debian's emscripten), builds the preset
# "web" into build/web and serves it on 127.0.0.1 with the cross-origin isolation headers the
# page needs; prints the address to open. Ctrl+C stops the server.
#   scripts/web.sh [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh web
echo "Open this address in Chromium or Firefox (Ctrl+C stops the server):"
exec python3 scripts/web_server.py build/web "$@"
