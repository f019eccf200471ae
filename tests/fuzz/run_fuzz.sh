#!/usr/bin/env bash
# Usage: run_fuzz.sh SOURCE_DIR OUT_DIR build
#        run_fuzz.sh SOURCE_DIR OUT_DIR TARGET SECONDS [ASSETS_DIR]
# "build" configures and builds the fuzz targets of tests/fuzz/targets with clang into OUT_DIR;
# TARGET (nrbf_fuzz, room_fuzz) then fuzzes for SECONDS from its corpus in OUT_DIR (nrbf_fuzz seeded
# from tests/data, room_fuzz from files the game saves itself). ASSETS_DIR is the built asset
# folder the room needs for its pictures. Fails on any crash, sanitizer report or hang.
set -euo pipefail
src=$1
out=$2
what=$3

cxx=${FUZZ_CXX:-}
if [ -z "$cxx" ]; then
  for c in clang++ clang++-14; do
    if command -v "$c" >/dev/null 2>&1; then cxx=$c; break; fi
  done
fi
if [ -z "$cxx" ]; then
  echo "fuzz: SKIPPED, clang++ is not installed"
  exit 0
fi
cc=${FUZZ_CC:-${cxx/clang++/clang}}
build="$out/targets"

if [ "$what" = build ]; then
  # A clang without the libFuzzer runtime is a missing tool, not a failing test.
  mkdir -p "$out"
  probe="$out/probe"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe.cpp"
  if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe.cpp" -o "$probe" >/dev/null 2>&1; then
    echo "fuzz: SKIPPED, $cxx cannot link -fsanitize=fuzzer (is libclang-rt-dev installed?)"
    exit 0
  fi
  cmake -S "$src/tests/fuzz/targets" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" >/dev/null
  # Gentle on a machine shared with other builds.
  cmake --build "$build" -j"${FUZZ_JOBS:-4}"
  exit 0
fi

bin="$build/$what"
if [ ! -x "$bin" ]; then
  if [ ! -d "$build" ]; then
    echo "fuzz: SKIPPED, the fuzz targets are not built (run_fuzz.sh $src $out build)"
    exit 0
  fi
  echo "fuzz: $bin is missing; the build step failed"
  exit 1
fi
secs=${4:-20}
corpus="$out/corpus/$what"
mkdir -p "$corpus" "$out/crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
case "$what" in
  nrbf_fuzz)
    cp "$src"/tests/data/*.dat "$corpus/"
    timeout=10 ;;
  room_fuzz)
    export SP_FUZZ_SEED_DIR="$corpus"
    export SP_FUZZ_ASSETS=${5:-$src/build/assets}
    # A restore and a little play take well under a second; five means the room hangs.
    timeout=5 ;;
  *)
    echo "fuzz: no target named $what"
    exit 2 ;;
esac
"$bin" -max_total_time="$secs" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/crashes/$what-" "$corpus"
