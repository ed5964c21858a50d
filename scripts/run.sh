#!/usr/bin/env bash
# Installs what is missing, builds Tavrel and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DTAVREL_BUILD_TESTS=OFF
cmake --build build -j "$(nproc)"
exec build/bench/tavrel_kernel_bench
