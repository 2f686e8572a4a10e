#!/usr/bin/env bash
# format.sh -- the tree's C++ sources stay as scripts/format.sh formats them; a failure lists
# the files to run it on.
#   format.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
cd "$2"
scripts/format.sh --check || { echo "not formatted: run scripts/format.sh" >&2; exit 1; }
