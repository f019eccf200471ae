#!/usr/bin/env bash
# make_sound.sh RECIPE OUT.wav — renders one sound recipe with sox.
#
# A recipe is plain text, one directive a line; '#' starts a comment. Every sound is built from
# voices that are synthesised separately and then mixed, so a recipe reads like a tiny score.
#
#   voice EFFECTS...          one voice: whatever follows `sox -n` (synth ..., then effects)
#   at T EFFECTS...           the same voice, starting T seconds into the sound
#   notes T BEAT TEMPLATE | TOKENS
#                             a melody starting at T, one token per BEAT seconds. A token is a
#                             pitch in semitones from A440 (e.g. 3 = C5, -9 = C4), optionally
#                             followed by *N to last N beats; '.' is a one-beat rest ('.*N' too).
#                             TEMPLATE is a voice with {p} for the pitch (as sox's %N) and {d}
#                             for the note length in seconds, e.g. `synth {d} pluck {p} fade 0 {d} {d}`
#   post EFFECTS...           effects applied to the finished mix (before level and fades)
#   length T                  cut or pad the mix to exactly T seconds
#   loop                      with length: wrap whatever rings past the end back onto the start,
#                             and skip the fades, so the sound loops without a seam
#   fade IN OUT               fade-in / fade-out seconds (default 0.004 0.03), so nothing clicks
#   level DB                  peak level in dBFS (default -3)
#
# The result is always 44100 Hz, 16-bit, mono. Intermediate voices are 32-bit float so that loud
# voices do not clip before the final normalisation.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 RECIPE OUT.wav" >&2
  exit 2
fi
recipe=$1
out=$2
name=$(basename "$recipe")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
fmt=(-r "$rate" -c 1 -e floating-point -b 32)
voices=()
post=()
length=""
loop=0
fade_in=0.004
fade_out=0.03
level=-3
n=0

die() { echo "$name:$1: $2" >&2; exit 1; }
# Repeatable mode seeds noise and dither the same way every time: one recipe, one exact file.
sox() { command sox -R "$@"; }

render_voice() { # line, start, effects...
  local line=$1 start=$2; shift 2
  n=$((n + 1))
  local f="$work/v$n.wav"
  if ! sox -V1 -n "${fmt[@]}" "$f" "$@" 2>"$work/err"; then
    die "$line" "sox failed: $(cat "$work/err")"
  fi
  if [ "$start" != "0" ]; then
    sox -V1 "$f" "$work/p$n.wav" pad "$start"
    mv "$work/p$n.wav" "$f"
  fi
  voices+=("$f")
}

render_notes() { # line, start, beat, template, tokens...
  local line=$1 start=$2 beat=$3 template=$4; shift 4
  local pos=0 tok pitch beats d p t args
  for tok in "$@"; do
    pitch=${tok%%\**}
    beats=1
    [ "$tok" != "$pitch" ] && beats=${tok#*\*}
    d=$(awk -v b="$beat" -v k="$beats" 'BEGIN{printf "%.4f", b*k}')
    if [ "$pitch" != "." ]; then
      t=$(awk -v s="$start" -v b="$beat" -v k="$pos" 'BEGIN{printf "%.4f", s+b*k}')
      args=${template//\{d\}/$d}
      args=${args//\{p\}/%$pitch}
      # shellcheck disable=SC2086
      render_voice "$line" "$t" $args
    fi
    pos=$(awk -v a="$pos" -v k="$beats" 'BEGIN{print a+k}')
  done
}

lineno=0
while IFS= read -r raw || [ -n "$raw" ]; do
  lineno=$((lineno + 1))
  l=${raw%%#*}
  read -r -a w <<<"$l" || true
  [ ${#w[@]} -eq 0 ] && continue
  case ${w[0]} in
    voice) render_voice "$lineno" 0 "${w[@]:1}" ;;
    at) [ ${#w[@]} -ge 3 ] || die "$lineno" "at needs a time and effects"
        render_voice "$lineno" "${w[1]}" "${w[@]:2}" ;;
    notes)
      rest=${l#*notes}
      head=${rest%%|*}
      [ "$head" != "$rest" ] || die "$lineno" "notes needs 'T BEAT TEMPLATE | TOKENS'"
      toks=${rest#*|}
      read -r -a hw <<<"$head"
      read -r -a tw <<<"$toks"
      [ ${#hw[@]} -ge 3 ] || die "$lineno" "notes needs a start, a beat and a template"
      render_notes "$lineno" "${hw[0]}" "${hw[1]}" "${hw[*]:2}" "${tw[@]}" ;;
    post) post+=("${w[@]:1}") ;;
    length) length=${w[1]} ;;
    loop) loop=1 ;;
    fade) fade_in=${w[1]}; fade_out=${w[2]} ;;
    level) level=${w[1]} ;;
    *) die "$lineno" "unknown directive '${w[0]}'" ;;
  esac
done <"$recipe"

[ ${#voices[@]} -gt 0 ] || die 0 "no voices"

mix="$work/mix.wav"
if [ ${#voices[@]} -eq 1 ]; then
  cp "${voices[0]}" "$mix"
else
  # sox reads at most a few hundred files at once comfortably; mix in batches for long tunes.
  batch=()
  chunks=()
  i=0
  for v in "${voices[@]}"; do
    batch+=("$v")
    if [ ${#batch[@]} -eq 48 ]; then
      i=$((i + 1)); sox -V1 -m "${batch[@]}" "${fmt[@]}" "$work/b$i.wav" vol 48; chunks+=("$work/b$i.wav"); batch=()
    fi
  done
  if [ ${#batch[@]} -gt 0 ]; then
    i=$((i + 1))
    if [ ${#batch[@]} -eq 1 ]; then cp "${batch[0]}" "$work/b$i.wav"
    else sox -V1 -m "${batch[@]}" "${fmt[@]}" "$work/b$i.wav" vol ${#batch[@]}; fi
    chunks+=("$work/b$i.wav")
  fi
  # Mixing divides by the voice count; multiplying back keeps each voice at its written level,
  # and the float intermediate keeps the sum from clipping until the final normalisation.
  if [ ${#chunks[@]} -eq 1 ]; then cp "${chunks[0]}" "$mix"
  else sox -V1 -m "${chunks[@]}" "${fmt[@]}" "$mix" vol ${#chunks[@]}; fi
fi

if [ ${#post[@]} -gt 0 ]; then
  sox -V1 "$mix" "${fmt[@]}" "$work/post.wav" "${post[@]}"
  mv "$work/post.wav" "$mix"
fi

if [ -n "$length" ]; then
  if [ $loop -eq 1 ]; then
    sox -V1 "$mix" "$work/head.wav" trim 0 "$length" pad 0 "$length"
    sox -V1 "$work/head.wav" "$work/head2.wav" trim 0 "$length"
    if sox -V1 "$mix" "$work/tail.wav" trim "$length" 2>/dev/null &&
       [ "$(soxi -s "$work/tail.wav" 2>/dev/null || echo 0)" -gt 0 ]; then
      sox -V1 -m "$work/head2.wav" "$work/tail.wav" "${fmt[@]}" "$mix" vol 2 trim 0 "$length"
    else
      mv "$work/head2.wav" "$mix"
    fi
  else
    sox -V1 "$mix" "$work/len.wav" pad 0 "$length" trim 0 "$length"
    mv "$work/len.wav" "$mix"
  fi
fi

final=(gain -n "$level")
if [ $loop -eq 0 ]; then
  final=(fade t "$fade_in" -0 "$fade_out" "${final[@]}")
fi
# Normalising after the fades puts the true peak of what the child hears at the chosen level.
sox -V1 "$mix" -r "$rate" -c 1 -e signed-integer -b 16 "$out.tmp.wav" "${final[@]}" dither -s
mv "$out.tmp.wav" "$out"
