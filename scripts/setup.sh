#!/usr/bin/env bash
# Installs everything vorthal builds and tests with, on Debian 12:
#   - Debian's -dev packages of the C/C++ libraries, the compilers' helpers
#     (ccache, ninja) and clang for the fuzz targets;
#   - a virtual environment in .venv with the pinned Python packages of
#     requirements.txt (pyarrow brings Arrow C++ and Parquet C++).
# Idempotent: a second run checks and changes nothing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

debian_packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  libzstd-dev libmimalloc-dev libxxhash-dev libdeflate-dev zlib1g-dev
  libre2-dev libssl-dev libcurl4-openssl-dev libexpat1-dev libyaml-dev
  libtomlplusplus-dev libfmt-dev libhowardhinnant-date-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for package in "${debian_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

python=${VORTHAL_PYTHON:-python3}
if [ ! -x .venv/bin/python ]; then
  if ! "$python" -c "import venv, ensurepip" 2>/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq python3-venv python3-dev >/dev/null
  fi
  echo "setup: creating .venv with $("$python" --version)"
  "$python" -m venv .venv
fi

stamp=.venv/.requirements.sha256
wanted=$(sha256sum requirements.txt | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
  echo "setup: installing the pinned Python packages"
  .venv/bin/python -m pip install -q --disable-pip-version-check -r requirements.txt
  echo "$wanted" > "$stamp"
fi
