#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz, apart from the main
# build) and fuzzes each one.
#   scripts/fuzz.sh                  short run: 20 s per target, one after another (CI)
#   scripts/fuzz.sh --long SECONDS   long run: all targets side by side, SECONDS each
# First every input kept in fuzz/regressions/TARGET/ is replayed; then the
# target is fuzzed from the seeds in fuzz/corpus/TARGET/. New inputs go to
# build-fuzz/corpus/TARGET/ (kept between runs, never committed); an input
# that fails is written to build-fuzz/findings/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
parallel=no
case "${1:-}" in
  "") ;;
  --long) seconds=${2:?--long needs a number of seconds}; parallel=yes ;;
  *) echo "usage: scripts/fuzz.sh [--long SECONDS]" >&2; exit 2 ;;
esac

targets=(tune_reader drawing_commands key_script)
build=build-fuzz

scripts/install-deps.sh clang-14 libclang-rt-14-dev
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p "$build/findings"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for target in "${targets[@]}"; do
  shopt -s nullglob
  regressions=(fuzz/regressions/"$target"/*)
  shopt -u nullglob
  if [ ${#regressions[@]} -gt 0 ]; then
    echo "== $target: replaying ${#regressions[@]} kept regression inputs"
    "$build/${target}_fuzz" "${regressions[@]}" >"$build/$target-regressions.log" 2>&1 ||
      { tail -40 "$build/$target-regressions.log"; echo "$target: a kept regression input fails" >&2; exit 1; }
  fi
done

fuzz_one() {
  local target=$1
  mkdir -p "$build/corpus/$target"
  "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$build/corpus/$target" "fuzz/corpus/$target" >"$build/$target.log" 2>&1
}

status=0
if [ "$parallel" = yes ]; then
  pids=()
  for target in "${targets[@]}"; do fuzz_one "$target" & pids+=($!); done
  for i in "${!targets[@]}"; do wait "${pids[$i]}" || { echo "${targets[$i]}: FAILED" >&2; status=1; }; done
else
  for target in "${targets[@]}"; do
    echo "== $target: fuzzing for $seconds s"
    fuzz_one "$target" || { echo "$target: FAILED" >&2; status=1; }
  done
fi

for target in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log" | tail -1)
  echo "$target: ${runs:-?} inputs run, corpus $(ls "$build/corpus/$target" | wc -l) entries"
  grep -E "^(==[0-9]+==ERROR|SUMMARY|fuzz check failed|.*runtime error)" "$build/$target.log" | head -5 || true
done
if [ $status -ne 0 ]; then
  echo "findings (minimise with TARGET -minimize_crash=1, keep in fuzz/regressions/TARGET/):" >&2
  ls -1 "$build/findings" >&2
fi
exit $status
