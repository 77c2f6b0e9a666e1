#!/usr/bin/env bash
# Builds the fuzz targets with clang in BUILD_DIR and runs each for SECONDS seconds: the effect
# loader (seeded with fuzz/seeds and any example effects already built), the flowtab front end on
# argument lists (fuzz/seeds-front-end) and pfdtool build's JSON reader (fuzz/seeds-json and the
# example JSON). Exits non-zero when a fuzzer finds a crash, a leak, a sanitizer report, a slow
# input or an allocation of 64 MB or more.
# Usage: bash fuzz/run.sh [BUILD_DIR] [SECONDS]   (defaults: build-fuzz, 60 per target)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build-fuzz"}
seconds=${2:-60}
# Absolute, since the front-end target works in a scratch folder of its own.
mkdir -p "$build"
build=$(cd "$build" && pwd)
targets=(effect_fuzz front_end_fuzz json_fuzz)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFLOWTAB_FUZZ=ON -DFLOWTAB_TESTS=OFF -DFLOWTAB_BENCH=OFF -DFLOWTAB_WERROR=ON
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# run_target NAME MAX_LEN SEED_FOLDER...: a corpus of its own per target, kept between runs.
run_target() {
  local name=$1 max_len=$2
  shift 2
  local corpus="$build/fuzz/corpus-$name" artifacts="$build/fuzz/artifacts-$name/"
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzzing $name for $seconds s"
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=64 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "$@"
}

effect_seeds=("$root/fuzz/seeds")
for examples in "$build/examples" "$root/build/examples"; do
  if compgen -G "$examples/*.pfd" > /dev/null; then effect_seeds+=("$examples"); fi
done

run_target effect_fuzz 8192 "${effect_seeds[@]}"
run_target front_end_fuzz 256 "$root/fuzz/seeds-front-end"
run_target json_fuzz 8192 "$root/fuzz/seeds-json" "$root/examples"
