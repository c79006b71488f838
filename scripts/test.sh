#!/usr/bin/env bash
# Builds and runs every test; builds the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/) and runs it; then a one-minute fuzz run of the readers
# when clang is there. This is what CI runs (.ci/run).
#   --quick      the plain build and its tests only: no sanitizers, no fuzzing
#   MARLO_JOBS=n the cores it uses, for building and for running tests (all of them by default)
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
  esac
done
export MARLO_JOBS="${MARLO_JOBS:-$(nproc)}"
scripts/build.sh
(cd build && ctest --output-on-failure -j"$MARLO_JOBS" --timeout 600)
[ "$quick" = 1 ] && exit 0

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLO_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$MARLO_JOBS"
(cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" ctest --output-on-failure -j"$MARLO_JOBS" --timeout 900)

if command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DMARLO_FUZZ=ON -DMARLO_WERROR=OFF >/dev/null
  # Each fuzz target with its seeds; the minute is shared between them.
  fuzzers=(read_plot_file_fuzz:tests/data/plot_seeds read_dxf_file_fuzz:tests/data/dxf_seeds
           sensor_reply_fuzz:tests/data/sensor_seeds second_port_fuzz:tests/data/second_port_seeds
           run_parsing_fuzz:tests/data/run_seeds settings_file_fuzz:tests/data/settings_seeds
           language_file_fuzz:lang device_reply_fuzz:tests/data/reply_seeds
           write_frames_fuzz:tests/data/frame_seeds command_tracker_fuzz:tests/data/plot_seeds)
  cmake --build build-fuzz -j"$MARLO_JOBS" --target "${fuzzers[@]%%:*}"
  share=$((60 / ${#fuzzers[@]}))
  for fuzzer in "${fuzzers[@]}"; do
    name=${fuzzer%%:*}
    mkdir -p "build-fuzz/corpus/$name"
    "build-fuzz/tests/$name" -max_total_time="$share" -timeout=10 -rss_limit_mb=4096 -artifact_prefix=build-fuzz/ \
      "build-fuzz/corpus/$name" "${fuzzer#*:}"
  done
fi
