#!/usr/bin/env bash
# Usage: run_fuzz.sh SOURCE_DIR OUT_DIR SECONDS
# Builds the room-file fuzzer with clang++ (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into OUT_DIR and fuzzes for SECONDS, seeded from tests/data. Fails on any crash or sanitizer report.
set -euo pipefail
src=$1
out=$2
secs=${3:-20}

cxx=${FUZZ_CXX:-}
if [ -z "$cxx" ]; then
  for c in clang++ clang++-14; do
    if command -v "$c" >/dev/null 2>&1; then cxx=$c; break; fi
  done
fi
if [ -z "$cxx" ]; then
  echo "nrbf_fuzz: SKIPPED, clang++ is not installed"
  exit 0
fi
mkdir -p "$out/corpus" "$out/crashes"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

# A clang without the libFuzzer runtime is a missing tool, not a failing test.
probe="$out/probe"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe.cpp"
if ! "$cxx" "${flags[@]}" "$probe.cpp" -o "$probe" >/dev/null 2>&1; then
  echo "nrbf_fuzz: SKIPPED, $cxx cannot link -fsanitize=fuzzer (is libclang-rt-dev installed?)"
  exit 0
fi

sources=(tests/fuzz/nrbf_fuzz.cpp platform/nrbf.cpp platform/atomic_file.cpp platform/log.cpp play/my_level_data.cpp play/my_level_data_values.cpp)
headers=(platform/nrbf.h platform/atomic_file.h platform/log.h play/my_level_data.h play/my_level_data_values.h)
bin="$out/nrbf_fuzz"
rebuild=0
[ -x "$bin" ] || rebuild=1
for f in "${sources[@]}" "${headers[@]}"; do
  if [ "$src/$f" -nt "$bin" ]; then rebuild=1; fi
done
if [ "$rebuild" = 1 ]; then
  echo "nrbf_fuzz: building with $cxx"
  "$cxx" "${flags[@]}" -I"$src" "${sources[@]/#/$src/}" -o "$bin"
fi

cp "$src"/tests/data/*.dat "$out/corpus/"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/crashes/" "$out/corpus"
