#!/usr/bin/env bash
# Builds and starts Marlo on the user's display, or on a virtual display when there is none.
# Without a real plotter port (MARLO_COM1 unset), COM1 is an emulated Inkora served by
# marlo-emulator on a pseudo-terminal; MARLO_EMULATOR_ARGS passes it other options
# (for example "--model 5 --firmware 80.2"), and what it receives goes to build/emulator-com1.bin.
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
if [ -n "${MARLO_COM1:-}" ]; then
  exec build/src/app/marlo "$@"
fi
announce="$(mktemp)"
# shellcheck disable=SC2086
build/emulator/marlo-emulator --com 1 --received build/emulator-com1.bin ${MARLO_EMULATOR_ARGS:-} >"$announce" &
emulator_pid=$!
trap 'kill "$emulator_pid" 2>/dev/null || true; rm -f "$announce"' EXIT
for _ in $(seq 50); do grep -q '^MARLO_COM1=' "$announce" && break; sleep 0.1; done
line="$(grep '^MARLO_COM1=' "$announce" || true)"
if [ -z "$line" ]; then
  echo "marlo-emulator did not start" >&2
  exit 1
fi
export MARLO_COM1="${line#MARLO_COM1=}"
echo "COM1 is an emulated plotter on $MARLO_COM1 (received bytes: build/emulator-com1.bin)."
build/src/app/marlo "$@"
