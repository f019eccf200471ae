#!/usr/bin/env bash
# check_install.sh BUILD_DIR PREFIX: cmake --install into PREFIX, then look at what landed.
set -euo pipefail
build="$1"; prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "install_check: $*" >&2; exit 1; }
for f in bin/schoolplay share/applications/schoolplay.desktop \
         share/icons/hicolor/256x256/apps/schoolplay.png share/icons/hicolor/scalable/apps/schoolplay.svg \
         "share/schoolplay/assets/scenes/1. Main Menu Scene.json" share/schoolplay/assets/art/ui/coin.png; do
  [ -e "$prefix/$f" ] || fail "missing $f under the prefix"
done
grep -q '^Exec=schoolplay$' "$prefix/share/applications/schoolplay.desktop" || fail "the launcher does not start schoolplay"
version=$("$prefix/bin/schoolplay" --version)
[[ "$version" =~ ^School\ Play\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said '$version'"
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
out=$(cd / && "$prefix/bin/schoolplay" --headless --fixed-step --frames 5 --offline --data-dir "$data" 2>&1) || fail "the installed game failed: $out"
grep -qF "Assets from $prefix/share/schoolplay/assets" <<<"$out" || fail "the installed game did not use its installed assets: $(grep 'Assets from' <<<"$out")"
echo "install_check: $version installed and ran from $prefix"
