#!/usr/bin/env bash
# Builds and starts Marlo on the user's display. Without one it starts a virtual display of its own
# (Xvfb, on a free number or on :$MARLO_XVFB_DISPLAY) with a window manager (openbox), so that the
# windows stack and take the focus as on a desktop.
# Without a real plotter port (MARLO_COM1 unset), COM1 is an emulated Inkora served by
# marlo-emulator on a pseudo-terminal; MARLO_EMULATOR_ARGS passes it other options (for example
# "--model 5 --firmware 80.2"). What it receives goes to build/emulator-com1.bin; the record of the
# run before, when it received anything, is kept as build/emulator-com1.previous.bin.
# When the program ends (or this script is stopped), whatever the script started ends with it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

started=()  # what this script started, in order; ended last first
scratch=()  # its temporary files
# shellcheck disable=SC2317  # run by the trap
finish() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
  rm -f "${scratch[@]}"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to five seconds for the command to succeed.
await() {
  local _
  for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done
  return 1
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  number_file="$(mktemp)"
  scratch+=("$number_file")
  # Xvfb writes the number of the display it took once it takes connections.
  # shellcheck disable=SC2086
  Xvfb ${MARLO_XVFB_DISPLAY:+":$MARLO_XVFB_DISPLAY"} -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$number_file" >/dev/null 2>&1 &
  started+=($!)
  if ! await grep -q '^[0-9][0-9]*$' "$number_file"; then
    echo "Xvfb did not start" >&2
    exit 1
  fi
  DISPLAY=":$(cat "$number_file")"
  export DISPLAY
  openbox --sm-disable >/dev/null 2>&1 &
  started+=($!)
  if ! await sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'; then
    echo "openbox did not start on $DISPLAY" >&2
    exit 1
  fi
  echo "No display found: Marlo runs on a virtual display of its own, $DISPLAY, under openbox."
fi

if [ -z "${MARLO_COM1:-}" ]; then
  record=build/emulator-com1.bin
  if [ -s "$record" ]; then mv -f "$record" build/emulator-com1.previous.bin; fi
  announce="$(mktemp)"
  scratch+=("$announce")
  # shellcheck disable=SC2086
  build/emulator/marlo-emulator --com 1 --received "$record" ${MARLO_EMULATOR_ARGS:-} >"$announce" &
  started+=($!)
  if ! await grep -q '^MARLO_COM1=' "$announce"; then
    echo "marlo-emulator did not start" >&2
    exit 1
  fi
  line="$(grep '^MARLO_COM1=' "$announce")"
  export MARLO_COM1="${line#MARLO_COM1=}"
  echo "COM1 is an emulated plotter on $MARLO_COM1 (received bytes: $record)."
fi

build/src/app/marlo "$@" &
started+=($!)
status=0
wait "${started[-1]}" || status=$?
exit "$status"
