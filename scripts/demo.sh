#!/usr/bin/env bash
# Installs and builds vorthal, then runs a small example of both faces: the
# program vor, and the Python module from the virtual environment.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/build.sh
build=${VORTHAL_BUILD_DIR:-build/dev}

"$build/vor" --help
.venv/bin/python - <<'PY'
import vorthal
from vorthal import _native

print("vorthal", vorthal.__version__)
for name in _native.__all__:
    print(f"  {name} = {getattr(_native, name)!r}"[:100])
PY
