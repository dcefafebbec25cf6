#!/usr/bin/env bash
# Runs the test programs again and again while the machine is kept busy, to find the tests whose
# outcome depends on timing (a thread's end, a job's delivery, a signal, a child process). Run it
# after a change to threads, jobs or the program's end. It builds and uses build-test.
#
#   bash scripts/stress-tests.sh [REGEX]
#
# REGEX picks the ctest tests (default: every test program's shards, the benchmarks left out).
# RUNS: the runs of the whole choice (default 20). LOAD: busy processes kept running beside the
# runs (default: half the cores). JOBS: ctest's parallelism (default 4).
# Every failed run's log is kept in build-test/stress/; the script ends with the failures per test
# and fails when any run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"
pattern=${1:-'^(framework|data|domain|sib|processes|shell|ui)\.'}
runs=${RUNS:-20}
load=${LOAD:-$(($(nproc) / 2))}
jobs=${JOBS:-4}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=ON -DKV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

# The load: busy loops, each ended when the script ends, whatever ends it.
busy=()
stop_load() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_load EXIT
for ((i = 0; i < load; i++)); do
  (while :; do :; done) &
  busy+=($!)
done

out="$build/stress"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
declare -A failures=()
failed_runs=0
cd "$build"
for ((run = 1; run <= runs; run++)); do
  if ctest -R "$pattern" -j "$jobs" --timeout 900 --output-on-failure >"$out/run-$run.log" 2>&1; then
    echo "run $run/$runs: passed"
    rm -f "$out/run-$run.log"
    continue
  fi
  failed_runs=$((failed_runs + 1))
  names=$(sed -n 's/^[0-9]*:\(.*\)$/\1/p' Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')
  echo "run $run/$runs: FAILED $names (log: $out/run-$run.log)"
  for name in $names; do failures[$name]=$((${failures[$name]:-0} + 1)); done
done

echo
if ((failed_runs == 0)); then
  echo "all $runs runs passed (load: $load busy processes, ctest -j $jobs)"
  exit 0
fi
echo "$failed_runs of $runs runs failed (load: $load busy processes, ctest -j $jobs):"
for name in "${!failures[@]}"; do echo "  $name: ${failures[$name]} run(s)"; done | sort
exit 1
