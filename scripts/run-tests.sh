#!/usr/bin/env bash
# Builds and runs every test twice: a normal build with gcc (with the check
# of the Debian package), then a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer, so memory faults fail; that second build also
# holds the libFuzzer targets, which then fuzz every parser of untrusted input
# for half a minute, side by side.
# The normal build's tests mostly wait on timers, terminals and child
# processes, so they run while the sanitizer build compiles at the lowest
# priority; their result is shown once that build is done. Stops at the
# first failure; otherwise its last line says what passed. Beside the
# sanitizer tests, one folder's test programs are built with CMake's
# Makefiles generator as well, which packagers and IDEs start with.
#   scripts/run-tests.sh [-L LABEL]   only the tests labelled unit, window or
#                                     end-to-end, in the normal build only
set -euo pipefail
cd "$(dirname "$0")/.."

# Most tests wait on timers, pseudo-terminals and child processes rather than
# the processor, so CTest runs twice as many of them as there are cores.
jobs=$(( $(nproc) * 2 ))
test_count() { ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'; }
phase_start=$SECONDS
phases=()
phase() { phases+=("$1 $((SECONDS - phase_start)) s"); phase_start=$SECONDS; }

# Benchmarks are built by bench/run.sh, not here: this tree builds what it runs.
# Its programs are optimised as released but carry no debug information, which
# the packages strip anyway and which makes compiling and linking slower.
scripts/build.sh build -DVELMORA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
phase build
if [ "${1:-}" = "-L" ]; then
  ctest --test-dir build --output-on-failure --timeout 300 -j "$jobs" -L "$2"
  echo "run-tests passed: the tests labelled $2 of the normal build"
  exit 0
fi

# The normal build's tests, then the package check, in the background; their
# output is shown once they end.
normal_log=build/normal-tests.log
( start=$SECONDS
  ctest --test-dir build --output-on-failure --timeout 300 -j "$jobs"
  scripts/check-package.sh build
  echo "$((SECONDS - start))" >build/normal-tests.seconds ) >"$normal_log" 2>&1 &
normal_pid=$!
# Should the sanitizer build fail, the background run ends with the script.
trap 'pkill -P "$normal_pid" 2>/dev/null; kill "$normal_pid" 2>/dev/null; true' EXIT

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Line tables are all the sanitizers' reports need of the debug information.
nice -n 19 scripts/build.sh build-san -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON \
  -DVELMORA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
phase sanitizer-build
normal_status=0
wait "$normal_pid" || normal_status=$?
trap - EXIT
cat "$normal_log"
if [ "$normal_status" -ne 0 ]; then
  echo "run-tests: the normal build's tests or its package check failed (log: $normal_log)" >&2
  exit 1
fi
phase normal-tests-after-build
# The Makefiles generator, at the lowest priority beside the sanitizer tests:
# the texts folder's program (unity-built, the classes registered) and one of
# its classes as a program of its own (-DVELMORA_TEST_PER_CLASS), each run.
# Without optimisation it compiles fastest; it only has to build and run.
mkdir -p build-makefiles
make_log=build-makefiles/check.log
( start=$SECONDS
  cmake -S . -B build-makefiles -G "Unix Makefiles" -DVELMORA_BUILD_BENCH=OFF -DVELMORA_TEST_PER_CLASS=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null
  nice -n 19 cmake --build build-makefiles --parallel "$(nproc)" --target texts_tests tst_reasontexts
  # Without a class named, the program lists its classes.
  classes=$(build-makefiles/tests/texts/texts_tests 2>&1 | sed -n 's/^TEST is one of://p' || true)
  [ -n "$classes" ]
  for class in $classes; do
    QT_QPA_PLATFORM=offscreen build-makefiles/tests/texts/texts_tests "$class" -silent
  done
  QT_QPA_PLATFORM=offscreen build-makefiles/tests/texts/tst_reasontexts -silent
  echo "$((SECONDS - start))" >build-makefiles/seconds ) >"$make_log" 2>&1 &
make_pid=$!
trap 'pkill -P "$make_pid" 2>/dev/null; kill "$make_pid" 2>/dev/null; true' EXIT
ctest --test-dir build-san --output-on-failure --timeout 600 -j "$jobs"
phase sanitizer-tests
if ! wait "$make_pid"; then
  cat "$make_log"
  echo "run-tests: the build with the Makefiles generator failed (log: $make_log)" >&2
  exit 1
fi
trap - EXIT
phase makefiles-after-sanitizer-tests

# Every parser of untrusted input under libFuzzer (fuzz/targets), all side
# by side for a bounded time. Their progress lines go to a log; a finding is
# shown and its input kept.
# fuzz TARGET SECONDS SEEDS MAXLEN: runs one target on a copy of its seed corpus.
fuzz() {
  local target=$1 seconds=$2 seeds=$3 max_len=$4 log=build-san/$1.log
  mkdir -p "build-san/corpus-$target"
  cp "$seeds"/* "build-san/corpus-$target/"
  if ! QT_QPA_PLATFORM=offscreen "build-san/fuzz/$target" -max_total_time="$seconds" \
       -max_len="$max_len" -artifact_prefix="build-san/$target-" "build-san/corpus-$target" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "run-tests: the fuzzer found a fault in $target (whole log: $log; input: build-san/$target-crash-*)" >&2
    exit 1
  fi
  sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1
}
fuzz_seconds=30
fuzz_pids=()
fuzz_targets=()
while read -r target seeds max_len; do
  case "$target" in ''|'#'*) continue ;; esac
  fuzz "$target" "$fuzz_seconds" "fuzz/$seeds" "$max_len" >"build-san/$target.runs" &
  fuzz_pids+=($!)
  fuzz_targets+=("$target")
done <fuzz/targets
fuzz_status=0
for pid in "${fuzz_pids[@]}"; do
  wait "$pid" || fuzz_status=1
done
[ "$fuzz_status" -eq 0 ] || exit 1
fuzz_runs=()
for target in "${fuzz_targets[@]}"; do
  fuzz_runs+=("$target $(cat "build-san/$target.runs") inputs")
done
phase fuzzing

echo "run-tests times: ${phases[*]} (the normal tests and package check took $(cat build/normal-tests.seconds) s alongside the sanitizer build," \
     "the Makefiles build $(cat build-makefiles/seconds) s alongside the sanitizer tests)"
echo "run-tests passed: $(test_count build) tests of the normal build, the package check," \
     "a test program built with the Makefiles generator," \
     "$(test_count build-san) tests under the sanitizers, fuzzing without a fault:" \
     "${fuzz_seconds} s side by side ($(IFS=,; echo "${fuzz_runs[*]}" | sed 's/,/, /g'))"
