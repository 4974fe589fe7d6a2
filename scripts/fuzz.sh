#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build/fuzz and runs them.
#   scripts/fuzz.sh                 every target, 60 s each
#   scripts/fuzz.sh TARGET SECONDS  one target
# Corpora are kept in build/fuzz/corpus/<target>.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
build=build/fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPython_EXECUTABLE="$root/.venv/bin/python" -DVORTHAL_FUZZ=ON -DVORTHAL_BUILD_TESTS=OFF \
    -DVORTHAL_BUILD_PYTHON=OFF -DVORTHAL_BUILD_CLI=OFF -DVORTHAL_UNITY=OFF
fi
targets=${1:-$(sed -n '/set(FUZZ_TARGETS/,/)/p' fuzz/CMakeLists.txt | grep -v '[()]' | xargs)}
seconds=${2:-60}
cmake --build "$build" -j "${VORTHAL_JOBS:-$(nproc)}" --target $targets
for target in $targets; do
  mkdir -p "$build/corpus/$target"
  "$build/fuzz/$target" "$build/corpus/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -print_final_stats=1 2>&1 | tail -n 12
done
