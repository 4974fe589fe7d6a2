#!/usr/bin/env bash
# Installs what is missing (scripts/setup.sh), then configures and builds
# everything into build/dev: the core library and its tests, _native (placed
# in python/vorthal/) and vor (build/dev/vor).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
build=${VORTHAL_BUILD_DIR:-build/dev}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DPython_EXECUTABLE="$root/.venv/bin/python" ${VORTHAL_CMAKE_ARGS:-}
fi
cmake --build "$build" -j "${VORTHAL_JOBS:-$(nproc)}"

# `import vorthal` from the virtual environment finds the development build.
site=$(.venv/bin/python -c "import sysconfig; print(sysconfig.get_paths()['purelib'])")
pth="$site/vorthal-dev.pth"
[ "$(cat "$pth" 2>/dev/null)" = "$root/$build/python" ] || echo "$root/$build/python" > "$pth"
