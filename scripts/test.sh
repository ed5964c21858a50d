#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Under
# CI=true the tests run a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets run for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

if [ "${CI:-}" = "true" ]; then
  cmake -S . -B build-sanitize -G Ninja -DTAVREL_SANITIZE=ON -DTAVREL_BUILD_BENCH=OFF
  cmake --build build-sanitize -j "$jobs"
  # No strict_string_checks: the X client libraries strndup() buffers that are
  # not NUL-terminated, which is legal and makes the real program fail at start.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 900

  # Optimised builds meet warnings the default build never sees; building
  # the model and the canvas once at -O3 keeps -Werror honest there.
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_BENCH=OFF
  cmake --build build-release -j "$jobs" --target tavrel_kernel tavrel_canvas

  if [ -x scripts/fuzz.sh ]; then
    scripts/fuzz.sh
  fi
fi
