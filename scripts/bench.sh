#!/usr/bin/env bash
# Builds the Google Benchmark programs (build-bench, optimised as the toys
# ship) and runs them; the last lines are the figures the toys are held to.
#   scripts/bench.sh [benchmark options, e.g. --benchmark_filter=fill]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYKIT_BUILD_BENCH=ON -DPLAYKIT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target playkit_bench
"$build/bench/playkit_bench" "$@"
