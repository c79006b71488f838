#!/usr/bin/env bash
# Writes a picture of every window of the program, in each state the devices and settings make
# (pen plotter, inkjet plotter at several firmware levels with one to four heads, static and
# autofeed cutter, the scanner's frames shown), into build/screens/ as <state>-<window>.png, on
# a 1280x1024 screen. Windows with tabs give one picture per tab.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --target gui_tests
rm -rf build/screens
mkdir -p build/screens
QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/gui/screen_1280x1024.json" MARLO_SCREENS="$PWD/build/screens" \
  build/tests/gui_tests --gtest_filter='States/WindowLayouts.*' --gtest_brief=1
echo "$(ls build/screens | wc -l) pictures in build/screens/"
