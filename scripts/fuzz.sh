#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build/fuzz and runs them.
#   scripts/fuzz.sh                 every target, 60 s each
#   scripts/fuzz.sh TARGET SECONDS  one target
# Corpora are kept in build/fuzz/corpus/<target> (seeded by
# fuzz/seeds/<target>.py where there is one), logs in build/fuzz/logs.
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
# Each run's whole output goes to build/fuzz/logs/<target>.log; a passing
# target shows its last lines, a failing one its whole log but the progress
# lines (so the crash's stack in full), and the input that failed is kept in
# build/fuzz/artifacts.
mkdir -p "$build/logs" "$build/artifacts"
failed=()
for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # Seeds for targets whose inputs random bytes rarely reach.
  if [ -f "fuzz/seeds/$target.py" ] && [ -z "$(ls -A "$corpus")" ]; then
    .venv/bin/python "fuzz/seeds/$target.py" "$corpus"
  fi
  log="$build/logs/$target.log"
  if "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1; then
    tail -n 12 "$log"
  else
    grep -Ev '^#[0-9]|^[[:space:]]+NEW_FUNC' "$log" || true
    echo "fuzz: $target failed; its log is $log"
    failed+=("$target")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: failing targets: ${failed[*]}"
  exit 1
fi
