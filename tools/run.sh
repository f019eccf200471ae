#!/usr/bin/env bash
# Install what is needed, build, and start the game. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
bash tools/build.sh
exec ./build/app/schoolplay "$@"
