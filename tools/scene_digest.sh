#!/usr/bin/env bash
# The loaded-scene digests that tests/game/scene_digest_test.cpp compares against.
#
#   bash tools/scene_digest.sh golden       writes tests/game/data/scene_digests.txt from the scene
#                                           files as they are now (after a deliberate scene change)
#   bash tools/scene_digest.sh diff [REV]   shows, scene by scene, what loads differently now than
#                                           from the scene files of REV (default HEAD)
#
# Uses the build in $BUILD_DIR (default build/); builds scene_digest when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target scene_digest >/dev/null
TOOL="$BUILD_DIR/tools/scene_digest"
GOLDEN=tests/game/data/scene_digests.txt

case "${1:-}" in
  golden)
    "$TOOL" hash assets/scenes/*.json >"$GOLDEN.tmp"
    mv "$GOLDEN.tmp" "$GOLDEN"
    echo "wrote $GOLDEN"
    ;;
  diff)
    rev="${2:-HEAD}"
    old="$(mktemp -d)"
    trap 'rm -rf "$old"' EXIT
    git archive "$rev" assets/scenes | tar -x -C "$old"
    status=0
    for f in assets/scenes/*.json; do
      name="$(basename "$f")"
      if [[ ! -f "$old/assets/scenes/$name" ]]; then echo "== $name: new since $rev"; continue; fi
      if ! diff -u --label "$name at $rev" --label "$name now" \
          <("$TOOL" describe "$old/assets/scenes/$name") <("$TOOL" describe "$f"); then
        status=1
      fi
    done
    exit $status
    ;;
  *)
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
