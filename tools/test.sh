#!/usr/bin/env bash
# Install what is needed, build, and run the whole test suite.
# SANITIZE=1 builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
if [ "${SANITIZE:-0}" = "1" ]; then
  BUILD_DIR=build-asan BUILD_TYPE=Debug bash tools/build.sh -DSP_SANITIZE=ON
  cd build-asan
else
  bash tools/build.sh
  cd build
fi
ctest --output-on-failure -j"$(nproc)" --timeout 600
