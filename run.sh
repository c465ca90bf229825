#!/usr/bin/env bash
# Installs what is missing, builds a Release build, writes the demo line and starts Tarvolin.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh

install_packages $TARVOLIN_BUILD_PACKAGES $TARVOLIN_RUN_PACKAGES

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVOLIN_TESTS=OFF
cmake --build build-release -j"$(nproc)"

# A small synthetic line for a first look (see README).
if [ -x build-release/bin/make_demo_line ]; then
  mkdir -p demo
  [ -f demo/demo_line.sgy ] || build-release/bin/make_demo_line demo/demo_line.sgy
fi

exec build-release/bin/tarvolin "$@"
