#!/usr/bin/env bash
# Builds and runs every test, then fuzz runs of the plot-file reader (a minute), of the sensor
# reply (20 seconds) and of what comes on the second port (20 seconds) when clang is there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)

if command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DMARLO_FUZZ=ON -DMARLO_WERROR=OFF >/dev/null
  cmake --build build-fuzz -j"$(nproc)" --target read_plot_file_fuzz sensor_reply_fuzz second_port_fuzz
  mkdir -p build-fuzz/corpus build-fuzz/sensor_corpus build-fuzz/second_port_corpus
  build-fuzz/tests/read_plot_file_fuzz -max_total_time=60 -timeout=10 -rss_limit_mb=4096 \
    build-fuzz/corpus tests/data/plot_seeds
  build-fuzz/tests/sensor_reply_fuzz -max_total_time=20 -timeout=10 build-fuzz/sensor_corpus tests/data/sensor_seeds
  build-fuzz/tests/second_port_fuzz -max_total_time=20 -timeout=10 -rss_limit_mb=4096 \
    build-fuzz/second_port_corpus tests/data/second_port_seeds
fi
