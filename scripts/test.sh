#!/usr/bin/env bash
# Installs, builds and runs every test: the core's GoogleTest suite under
# CTest, then pytest over the Python module and the program vor, then the
# core's suite again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build/asan, at -O1), where every header of the core is also compiled on
# its own. VORTHAL_SANITIZE=0 skips that run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/build.sh
build=${VORTHAL_BUILD_DIR:-build/dev}
jobs=${VORTHAL_JOBS:-$(nproc)}

status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" || status=1
VORTHAL_VOR="$root/$build/vor" .venv/bin/python -m pytest -q || status=1

if [ "${VORTHAL_SANITIZE:-1}" != 0 ]; then
  asan=build/asan
  if [ ! -f "$asan/build.ninja" ]; then
    cmake -S . -B "$asan" -G Ninja -DPython_EXECUTABLE="$root/.venv/bin/python" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1" \
      -DVORTHAL_SANITIZE=ON -DVORTHAL_HEADER_CHECK=ON \
      -DVORTHAL_BUILD_PYTHON=OFF -DVORTHAL_BUILD_CLI=OFF
  fi
  # Every header of the core compiles on its own, then the tests.
  cmake --build "$asan" -j "$jobs" --target vorthal_header_check core_tests
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$asan" --output-on-failure --no-tests=error -j "$jobs" || status=1
fi
exit $status
