#!/usr/bin/env bash
# Regenerates the drawing device's golden images (tests/platform/golden/*.png) from the
# current build: runs the GL scenes offscreen with QM_UPDATE_GOLDEN=1. Look at every image
# before committing it: the scenes' pixel checks still run and must pass.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target platform_tests -j8 >/dev/null
SDL_VIDEODRIVER=offscreen QM_UPDATE_GOLDEN=1 "$build/platform_tests" --gtest_filter='GlDeviceTest.*'
ls -l tests/platform/golden
