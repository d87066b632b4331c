#!/usr/bin/env bash
# Runs the already-built tests several times on a busy machine: beside the
# tests, busy loops keep every processor occupied and writers keep writing
# and syncing large files, so that threads are starved and the disk is slow.
# A test whose outcome depends on timing fails here. Prints the tests that
# failed in each run and a summary; exits non-zero if any run failed. The
# load always stops with the script.
#
#   scripts/test-busy.sh [-b BUILD] [-n RUNS] [-j JOBS] [-s LOOPS] [-w WRITERS]
#                        [-m MB] [-p CPUS] [-- CTEST-ARGS...]
#
#   -b  build folder (default $PELVARO_BUILD_DIR or build); a sanitized one
#       (build-asan) runs with the options of scripts/test-sanitize.sh
#   -n  number of runs (default 3)
#   -j  tests run at once (default $PELVARO_JOBS or the number of processors)
#   -s  busy loops per processor (default 1)
#   -w  writers, each writing and syncing a file in a loop (default 2)
#   -m  size of each writer's file in MB (default 64)
#   -p  runs the tests on these processors only (taskset list, e.g. 0)
#   arguments after -- go to ctest (e.g. -R 'AuxTransfer|PtyExchange')
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build=${PELVARO_BUILD_DIR:-build}
runs=3
jobs=${PELVARO_JOBS:-$(nproc)}
loops_per_cpu=1
writers=2
megabytes=64
cpus=
usage() { sed -n '9,20p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while getopts 'b:n:j:s:w:m:p:h' opt; do
    case $opt in
    b) build=$OPTARG ;;
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    s) loops_per_cpu=$OPTARG ;;
    w) writers=$OPTARG ;;
    m) megabytes=$OPTARG ;;
    p) cpus=$OPTARG ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ -f "$build/CTestTestfile.cmake" ] || { echo "no built tests in $build: build first" >&2; exit 2; }
build=$(cd "$build" && pwd)

# The sanitizers' options as scripts/test-sanitize.sh sets them; a build
# without the sanitizers ignores them.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen

load_pids=()
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelvaro-busy.XXXXXX")
stop_load() {
    local pid
    for pid in "${load_pids[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
    for pid in "${load_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    load_pids=()
    rm -rf "$scratch"
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Every load process leads a process group of its own (job control), so
# that stopping it also stops the dd it is running.
processors=$(nproc)
set -m
for ((i = 0; i < processors * loops_per_cpu; i++)); do
    sh -c 'while :; do :; done' &
    load_pids+=($!)
done
for ((i = 0; i < writers; i++)); do
    sh -c 'while :; do dd if=/dev/zero of="$1" bs=1M count="$2" conv=fsync status=none; rm -f "$1"; done' \
        writer "$scratch/writer$i" "$megabytes" &
    load_pids+=($!)
done
# The tests run in the script's own process group again, so that Ctrl-C
# reaches the script too.
set +m
echo "load: $((processors * loops_per_cpu)) busy loops on $processors processors, $writers writers of $megabytes MB"

logs="$build/busy-logs"
mkdir -p "$logs"
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")
failed_runs=0
failed_tests=0
durations=()
for ((run = 1; run <= runs; run++)); do
    log="$logs/run-$run.log"
    start=$(date +%s)
    status=0
    (cd "$build" && "${pin[@]}" ctest --output-on-failure --parallel "$jobs" --timeout 600 "$@") >"$log" 2>&1 ||
        status=$?
    seconds=$(($(date +%s) - start))
    durations+=("$seconds")
    failures=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]*[0-9]+ - ' || true)
    summary=$(grep -E 'tests passed, [0-9]+ tests failed' "$log" || echo "ctest ended with status $status")
    echo "run $run/$runs: ${seconds} s, $summary (log: $log)"
    if [ "$status" -ne 0 ]; then
        failed_runs=$((failed_runs + 1))
        if [ -n "$failures" ]; then
            echo "$failures"
            failed_tests=$((failed_tests + $(echo "$failures" | wc -l)))
        fi
    fi
done
echo "summary: $runs runs, $failed_runs failed, $failed_tests failed tests; seconds per run: ${durations[*]}"
[ "$failed_runs" -eq 0 ]
