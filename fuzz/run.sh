#!/usr/bin/env bash
# Builds the effect-file fuzz target with clang in BUILD_DIR and runs it for SECONDS seconds,
# seeded with fuzz/seeds and any example effects already built. Exits non-zero when the fuzzer
# finds a crash, a leak, a sanitizer report, a slow input or an allocation of 64 MB or more.
# Usage: bash fuzz/run.sh [BUILD_DIR] [SECONDS]   (defaults: build-fuzz, 60)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build-fuzz"}
seconds=${2:-60}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFLOWTAB_FUZZ=ON -DFLOWTAB_TESTS=OFF -DFLOWTAB_BENCH=OFF -DFLOWTAB_WERROR=ON
cmake --build "$build" -j"$(nproc)" --target effect_fuzz

corpus="$build/fuzz/corpus"
artifacts="$build/fuzz/artifacts"
mkdir -p "$corpus" "$artifacts"
seeds=("$root/fuzz/seeds")
for examples in "$build/examples" "$root/build/examples"; do
  if compgen -G "$examples/*.pfd" > /dev/null; then seeds+=("$examples"); fi
done

"$build/fuzz/effect_fuzz" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=64 \
  -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}"
