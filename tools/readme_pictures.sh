#!/usr/bin/env bash
# Makes the pictures the README shows, from the shipped examples: for each examples/NAME.json,
# docs/NAME-portrait.png (pfdtool portrait) and docs/NAME-preview.png (the first four frames
# of pfdtool preview, side by side), and docs/whirlpool-fade-MODE.png (the whirlpool's first 16
# frames with the built-in signal drawn in as a ring, one picture per fade mode). Run it after a build whenever an example, the portrait or
# the preview changes, and commit what it writes.
#
#   tools/readme_pictures.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

pfdtool="${1:-build}/pfdtool"
if [ ! -x "$pfdtool" ]; then
  echo "readme_pictures.sh: no $pfdtool; build first (cmake -S . -B build && cmake --build build)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for json in examples/*.json; do
  name=$(basename "$json" .json)
  "$pfdtool" build "$json" -o "$work/$name.pfd"
  "$pfdtool" portrait "$work/$name.pfd" --width 640 -o "docs/$name-portrait.png"
  "$pfdtool" preview "$work/$name.pfd" --frames 4 -o "docs/$name-preview.png"
  echo "docs/$name-portrait.png docs/$name-preview.png"
done

"$pfdtool" build examples/whirlpool.json -o "$work/whirlpool.pfd"
for fade in "none" "decay --decay 16" "blur"; do
  mode=${fade%% *}
  # shellcheck disable=SC2086
  "$pfdtool" preview "$work/whirlpool.pfd" --feed circle --palette fire --frames 16 --fade $fade \
    -o "docs/whirlpool-fade-$mode.png"
  echo "docs/whirlpool-fade-$mode.png"
done
