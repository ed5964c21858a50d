#!/usr/bin/env bash
# Builds the open-document fuzz target with clang's libFuzzer and
# AddressSanitizer and runs it for about a minute on a seed corpus made from
# the document file fixtures. Fails on any crash, leak, timeout or hang.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TAVREL_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${TAVREL_FUZZ_SECONDS:-60}

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address" \
  -DTAVREL_BUILD_FUZZ=ON -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_BENCH=OFF
cmake --build "$build" --target tavrel_fuzz_open_document

seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
rm -rf "$seeds" "$corpus" "$build/fuzz-tmp"
python3 tests/Serialization/fixtures/make_fixtures.py "$seeds"
mkdir -p "$corpus" "$build/fuzz-tmp"
# The target writes each input to a scratch file there.
export TMPDIR="$(cd "$build/fuzz-tmp" && pwd)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
# New inputs go to a scratch corpus; the seeds stay as generated. A hang of
# the whole run (beyond libFuzzer's own per-input timeout) is caught too. The
# readers report every broken archive on the error stream, so the run's
# output goes to a log that is shown only when something was found.
log="$build/fuzz.log"
status=0
timeout --signal=KILL $((seconds + 120)) \
  "$build/fuzz/tavrel_fuzz_open_document" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$build/" \
    "$corpus" "$seeds" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -v -e '^gzip error' -e '^ZIP:' -e '^libz:' "$log" | tail -n 120
  echo "fuzz: failed (status $status); log in $log, reproducer under $build/" >&2
  exit 1
fi
grep -e '^Done' -e '^stat::' "$log" || true
echo "fuzz: no crash, leak or hang in ${seconds}s"
