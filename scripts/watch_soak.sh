#!/usr/bin/env bash
# Leaves the real program watching its folder for the given minutes (default 30) while writers race
# it, on a virtual display of its own with a window manager, then checks what the plotter received
# (bench/watch_soak.cpp). Further arguments go to watch_soak (--seed S, --keep).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-30}"
shift || true
scripts/build.sh --target watch_soak >/dev/null
# The window manager runs its start-up command once it manages what is mapped: the soak waits for it.
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox --sm-disable --startup "xprop -root -f _MARLO_SOAK_READY 32c -set _MARLO_SOAK_READY 1" >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null" EXIT
  for _ in $(seq 100); do
    xprop -root _MARLO_SOAK_READY 2>/dev/null | grep -q "= 1" && break
    sleep 0.1
  done
  build/bench/watch_soak --minutes "$0" "$@"' "$minutes" "$@"
