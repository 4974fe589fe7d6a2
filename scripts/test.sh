#!/usr/bin/env bash
# Installs, builds and runs every test: the core's GoogleTest suite under
# CTest, then pytest over the Python module and the program vor.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/build.sh
build=${VORTHAL_BUILD_DIR:-build/dev}

status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "${VORTHAL_JOBS:-$(nproc)}" || status=1
VORTHAL_VOR="$root/$build/vor" .venv/bin/python -m pytest -q || status=1
exit $status
