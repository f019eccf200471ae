#!/usr/bin/env bash
# Plays the Bedroom on a tiny file system (root only: it mounts a tmpfs of a few hundred KB) to show
# that a full disk and a read-only folder never cost the child's progress:
#   1. a first visit leaves a room file and a store with 350 coins;
#   2. the disk is filled; a second visit moves a book and leaves with the back key;
#   3. room space is freed; a third visit; then the folder is made read-only; a fourth visit.
# After each step it prints the game's lines about the stores and the room file, the coins in the
# store, whether anything was set aside and whether the room file changed.
# Usage: tools/full_disk_check.sh [path/to/schoolplay]
set -euo pipefail
cd "$(dirname "$0")/.."
GAME="${1:-build/app/schoolplay}"
[ "$(id -u)" = 0 ] || { echo "full_disk_check: needs root to mount a small file system" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "full_disk_check: needs the sqlite3 command" >&2; exit 2; }

WORK="$(mktemp -d /tmp/sp-full-disk-XXXXXX)"
DATA="$WORK/data"
mkdir -p "$DATA"
mount -t tmpfs -o size=512k tmpfs "$DATA"
cleanup() { umount "$DATA" 2>/dev/null || umount -l "$DATA" 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT

ROOM="$DATA/4. Bedroom Scene.dat"
cat > "$WORK/visit.txt" <<'SCRIPT'
0.5 drag 780 407 1460 496 0.6   # the red book onto the desk
2.5 key back
SCRIPT
cat > "$WORK/back.txt" <<'SCRIPT'
1.5 drag 1460 496 780 407 0.6   # once the room is restored, the book back onto the shelf
3.5 key back
SCRIPT

failures=0
check() { if eval "$2"; then echo "  ok: $1"; else echo "  FAILED: $1"; failures=$((failures + 1)); fi; }
coins() { sqlite3 "file:$DATA/prefs.db?immutable=1" "SELECT value FROM prefs WHERE key='CurrentCoinAmount'" 2>&1; }
visit() {  # $1: title, $2: script
  echo "== $1"
  "$GAME" --headless --fixed-step --offline --data-dir "$DATA" --scene "4. Bedroom Scene" --script "$2" \
    >"$WORK/out.txt" 2>&1 || echo "  (exit status $?)"
  grep -E "Preferences:|Analytics log:|Room file|damaged|State is Saving|can be written" "$WORK/out.txt" | sed 's/^/  game: /' || true
}

visit "first visit on an empty disk" "$WORK/visit.txt"
sqlite3 "$DATA/prefs.db" "UPDATE prefs SET value=350 WHERE key='CurrentCoinAmount'"
room_before="$(md5sum < "$ROOM")"
echo "  coins in the store: $(coins); room file $(stat -c %s "$ROOM") bytes"

dd if=/dev/zero of="$DATA/filler" bs=4k >/dev/null 2>&1 || true
echo "  disk filled: $(df -k --output=avail "$DATA" | tail -1 | tr -d ' ') KB free"
visit "second visit on the full disk" "$WORK/back.txt"
check "no store was set aside" '! ls "$DATA" | grep -q damaged'
check "the coins are still 350" '[ "$(coins)" = 350 ]'
check "the room file is the one from before" '[ "$(md5sum < "$ROOM")" = "$room_before" ]'
check "no temporary file was left" '! ls "$DATA" | grep -q "\.tmp-"'
check "the game said the disk refused the room file" 'grep -q "Room file .* was not written" "$WORK/out.txt"'

rm -f "$DATA/filler"
visit "third visit after room was made" "$WORK/back.txt"
check "the coins are still 350" '[ "$(coins)" = 350 ]'
check "the room file now holds the new arrangement" '[ "$(md5sum < "$ROOM")" != "$room_before" ]'

mount -o remount,ro "$DATA"
visit "fourth visit in a read-only folder" "$WORK/visit.txt"
check "the folder is reported as read-only, not as damage" \
  'grep -q "Preferences: cannot write to .*read-only" "$WORK/out.txt" && ! grep -q damaged "$WORK/out.txt"'
check "the coins are still 350" '[ "$(coins)" = 350 ]'

echo "full_disk_check: $failures failure(s)"
[ "$failures" = 0 ]
