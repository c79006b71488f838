#!/usr/bin/env bash
# Builds and starts Marlo on the user's display, or on a virtual display when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Marlo on a virtual display (Xvfb :${MARLO_XVFB_DISPLAY:-99})."
  export DISPLAY=":${MARLO_XVFB_DISPLAY:-99}"
  if ! xdpyinfo >/dev/null 2>&1 && [ ! -e "/tmp/.X11-unix/X${DISPLAY#:}" ]; then
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
  fi
fi
exec build/src/app/marlo "$@"
