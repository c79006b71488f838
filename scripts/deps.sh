#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need, only when missing.
set -euo pipefail
want=(build-essential cmake pkg-config git qt6-base-dev qt6-serialport-dev libgl-dev
      libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth openbox x11-utils xdotool clang libclang-rt-dev hp2xx plotutils
      python3-ezdxf)
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q || true
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
