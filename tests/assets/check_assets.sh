#!/usr/bin/env bash
# check_assets.sh SOURCE_ASSETS_DIR BUILT_ASSETS_DIR
# Checks what the art and sound pipelines produced, with only sox and coreutils:
#  - every drawing became a PNG of exactly its viewBox size, and the manifest lists every drawing;
#  - no drawing carries text or pulls in an outside file (the art must stay word-free and self-made);
#  - every recipe became a 44.1 kHz 16-bit WAV that is audible, near -3 dBFS, of a sensible length,
#    and no two sounds are the same file.
set -uo pipefail
src=${1:?source assets dir}
out=${2:?built assets dir}
fail=0
bad() { echo "FAIL: $*"; fail=1; }

png_size() { # width height of a PNG, from its IHDR chunk
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'
}

manifest="$src/art/MANIFEST.md"
[ -f "$manifest" ] || bad "missing $manifest"

count=0
while IFS= read -r svg; do
  rel=${svg#"$src/art/"}
  name=${rel%.svg}
  png="$out/art/$name.png"
  count=$((count + 1))
  if [ ! -s "$png" ]; then bad "$name: no PNG at $png"; continue; fi
  want=$(grep -o '<svg[^>]*>' "$svg" | head -1 | sed -n 's/.*width="\([0-9]*\)".*height="\([0-9]*\)".*/\1 \2/p')
  got=$(png_size "$png")
  [ "$want" = "$got" ] || bad "$name: PNG is $got, drawing says $want"
  grep -qiE '<text|<image|href="(https?:|file:|data:)' "$svg" && bad "$name: text or an outside image in the drawing"
  [ -f "$manifest" ] && ! grep -q "\`$name\`" "$manifest" && bad "$name: not listed in MANIFEST.md"
done < <(find "$src/art" -name '*.svg' | sort)
[ "$count" -gt 0 ] || bad "no drawings found under $src/art"

declare -A seen
for recipe in "$src"/sounds/*.sox; do
  name=$(basename "$recipe" .sox)
  wav="$out/sounds/$name.wav"
  if [ ! -s "$wav" ]; then bad "$name: no WAV"; continue; fi
  rate=$(soxi -r "$wav"); bits=$(soxi -b "$wav"); ch=$(soxi -c "$wav"); dur=$(soxi -D "$wav")
  [ "$rate" = 44100 ] || bad "$name: rate $rate"
  [ "$bits" = 16 ] || bad "$name: $bits bits"
  [ "$ch" = 1 ] || [ "$ch" = 2 ] || bad "$name: $ch channels"
  # Loops (lamp hum, music box, the tune) may run longer; one-shot effects stay short.
  if grep -qE '^[[:space:]]*loop' "$recipe"; then lo=1.9; hi=24.01; else lo=0.05; hi=1.5; fi
  awk -v d="$dur" -v lo="$lo" -v hi="$hi" 'BEGIN{exit !(d>=lo-0.0001 && d<=hi)}' || bad "$name: lasts $dur s (want $lo..$hi)"
  read -r pk rms < <(sox "$wav" -n stats 2>&1 | awk '/^Pk lev dB/{p=$4} /^RMS lev dB/{r=$4} END{print p, r}')
  # The background tune is dense, so it sits far lower than the effects to stay behind them.
  if [ "$name" = bg_music ]; then plo=-21; phi=-15; else plo=-9; phi=-2.5; fi
  awk -v p="$pk" -v lo="$plo" -v hi="$phi" 'BEGIN{exit !(p>=lo && p<=hi)}' || bad "$name: peak $pk dBFS (want $plo..$phi)"
  awk -v r="$rms" 'BEGIN{exit !(r>-40)}' || bad "$name: too quiet (RMS $rms dBFS)"
  sum=$(md5sum <"$wav" | cut -d' ' -f1)
  [ -n "${seen[$sum]:-}" ] && bad "$name: same file as ${seen[$sum]}"
  seen[$sum]=$name
done

for font in ComicNeue-Bold.otf ComicNeue-Regular.otf; do
  [ -s "$out/fonts/$font" ] || bad "missing font $font"
done

[ $fail -eq 0 ] && echo "assets ok: $count drawings, ${#seen[@]} sounds"
exit $fail
