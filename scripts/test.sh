#!/usr/bin/env bash
# Sets everything up, builds Trendoria with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test under a virtual display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRENDORIA_SANITIZE=ON >/dev/null
cmake --build "$build"
# ctest gives each test its leak and undefined-behaviour settings and
# suppressions (tests/CMakeLists.txt).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
cd "$build"
# The shared display serves the programs that start no display of their own.
# -noreset: Xvfb otherwise resets whenever its last client leaves, and a
# program connecting at that moment is turned away.
xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96 -nolisten tcp -noreset" \
  ctest --output-on-failure -j "$(nproc)" "$@"
