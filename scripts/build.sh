#!/usr/bin/env bash
# Configures and builds everything into build/ (installs missing packages first); arguments go to
# the build, e.g. --target gui_tests for that target alone. MARLO_JOBS bounds the compilers run at
# once (all the machine's cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${MARLO_JOBS:-$(nproc)}" "$@"
