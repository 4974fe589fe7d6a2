#!/usr/bin/env bash
# Builds the benchmarks of bench/ in build/bench (Release) and runs them.
#   scripts/bench.sh            every benchmark
#   scripts/bench.sh TARGET     one benchmark; further arguments go to it
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
build=build/bench
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPython_EXECUTABLE="$root/.venv/bin/python" -DVORTHAL_BUILD_BENCH=ON \
    -DVORTHAL_BUILD_TESTS=OFF -DVORTHAL_BUILD_PYTHON=OFF -DVORTHAL_BUILD_CLI=OFF
fi
targets=${1:-$(sed -n '/set(BENCH_TARGETS/,/)/p' bench/CMakeLists.txt | grep -v '[()]' | xargs)}
shift || true
cmake --build "$build" -j "${VORTHAL_JOBS:-$(nproc)}" --target $targets
for target in $targets; do
  "$build/bench/$target" "$@"
done
