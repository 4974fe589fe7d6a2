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
  # VORTHAL_CMAKE_ARGS is split into words as a shell would split them, quotes
  # and backslashes honoured (by xargs, without eval):
  #   VORTHAL_CMAKE_ARGS='-DCMAKE_CXX_FLAGS="-O1 -g" -DVORTHAL_UNITY=OFF'
  cmake_args=()
  if [ -n "${VORTHAL_CMAKE_ARGS:-}" ]; then
    if ! printf '%s' "$VORTHAL_CMAKE_ARGS" | xargs -r printf '%s\0' >/dev/null; then
      echo "build: VORTHAL_CMAKE_ARGS does not split into words (an unmatched quote?)" >&2
      exit 1
    fi
    mapfile -d '' -t cmake_args < <(printf '%s' "$VORTHAL_CMAKE_ARGS" | xargs -r printf '%s\0')
  fi
  cmake -S . -B "$build" -G Ninja -DPython_EXECUTABLE="$root/.venv/bin/python" "${cmake_args[@]}"
fi
cmake --build "$build" -j "${VORTHAL_JOBS:-$(nproc)}"

# `import vorthal` from the virtual environment finds the development build.
site=$(.venv/bin/python -c "import sysconfig; print(sysconfig.get_paths()['purelib'])")
pth="$site/vorthal-dev.pth"
[ "$(cat "$pth" 2>/dev/null)" = "$root/$build/python" ] || echo "$root/$build/python" > "$pth"
