#!/usr/bin/env bash
# Makes the pictures of the README, the guide and the gallery from the shipped examples, and the
# gallery page itself: for each examples/NAME.json, docs/gallery/NAME-portrait.png (pfdtool
# portrait) and docs/gallery/NAME-preview.png (frames 0, 20, 40 and 60 of pfdtool preview side
# by side), then docs/gallery.md, which shows them under each example's description and extra
# information; the guide's figures (docs/guide/); and docs/whirlpool-fade-MODE.png, the
# whirlpool's first 16 frames with the built-in signal drawn in as a ring, one picture per fade
# mode, for the README. Run it after a build whenever an example, the portrait or the preview
# changes, and commit what it writes; CI runs it into a scratch folder and fails when the result
# differs from what is committed.
#
#   tools/readme_pictures.sh [BUILD_FOLDER [OUTPUT_FOLDER]]   (defaults: build, docs)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
out="${2:-docs}"
pfdtool="$build/pfdtool"
if [ ! -x "$pfdtool" ]; then
  echo "readme_pictures.sh: no $pfdtool; build first (cmake -S . -B build && cmake --build build)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/gallery" "$out/guide"

# The table layout an example is made for, as pfdtool's options (the DOS layout otherwise);
# the example's settings text says the same.
layout_of() {
  case "$1" in
    karman_street) echo "--layout linux --size 640x400" ;;
    spinning_cylinder) echo "--layout winamp" ;;
    *) echo "" ;;
  esac
}

# Extra preview options of an example. The preview's frames are spaced 20 apart; hooks for
# other preview modes (a fade, a video) go here, one example at a time.
preview_options_of() {
  echo "--frames 61 --every 20"
}

# A JSON text key of an example, as plain text.
text_of() {
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$1" "$2"
}

# What an example is built of, in one line: its elements by kind, the envelope terms they use
# and its integrator (the keys an example leaves out take their defaults).
contents_of() {
  python3 - "$1" <<'PY'
import json, sys
effect = json.load(open(sys.argv[1]))
kinds = ["uniform flow", "source", "doublet", "vortex"]
plurals = {"uniform flow": "uniform flows", "source": "sources", "sink": "sinks",
           "doublet": "doublets", "vortex": "vortices"}
terms = ["Cosine", "Log", "Exp", "Linear", "Power", "Random"]
integrators = ["Euler", "midpoint", "fourth-order Runge-Kutta", "adaptive Runge-Kutta"]
parts, used = [], []
for position, elements in enumerate(effect.get("elementLists", [])):
    items = elements.get("items", [])
    kind = kinds[elements.get("kind", position)]
    if kind == "source":
        for name, chosen in (("source", [e for e in items if e.get("strength", 0) >= 0]),
                             ("sink", [e for e in items if e.get("strength", 0) < 0])):
            if chosen:
                parts.append("%d %s" % (len(chosen), plurals[name] if len(chosen) > 1 else name))
    elif items:
        parts.append("%d %s" % (len(items), plurals[kind] if len(items) > 1 else kind))
    for element in items:
        if element.get("modulated"):
            for term in terms:
                if element.get("modulation", {}).get("use" + term) and term.lower() not in used:
                    used.append(term.lower())
line = "Holds " + ", ".join(parts)
line += "; envelope terms: " + ", ".join(used) if used else "; no envelope"
print(line + "; integrator: " + integrators[effect.get("accuracy", 1)] + ".")
PY
}

gallery="$work/gallery.md"
{
  echo "# Gallery"
  echo
  echo "Every effect in \`examples/\`, as \`pfdtool portrait\` draws its field and as"
  echo "\`pfdtool preview\` plays it: frames 0, 20, 40 and 60 of the built-in test picture under its"
  echo "table. \`tools/readme_pictures.sh\` makes this page and its pictures from the examples; CI"
  echo "checks that they are what it makes. Build one yourself with"
  echo "\`pfdtool build examples/NAME.json -o NAME.pfd\` and compile it with flowtab (in the DOS"
  echo "layout unless its settings name another). How to read the pictures: [the guide](guide.md)."
} >"$gallery"

for json in examples/*.json; do
  name=$(basename "$json" .json)
  layout=$(layout_of "$name")
  # shellcheck disable=SC2086 # the options are words
  "$pfdtool" build "$json" -o "$work/$name.pfd"
  # shellcheck disable=SC2086
  "$pfdtool" portrait "$work/$name.pfd" --width 640 $layout -o "$out/gallery/$name-portrait.png"
  # shellcheck disable=SC2086
  "$pfdtool" preview "$work/$name.pfd" $(preview_options_of "$name") $layout \
    -o "$out/gallery/$name-preview.png"
  description=$(text_of "$json" description)
  {
    echo
    echo "## ${description%%:*}"
    echo
    echo "\`examples/$name.json\` · ${description#*: }"
    echo
    echo "$(text_of "$json" extraInfo) $(text_of "$json" settings)"
    echo
    echo "$(contents_of "$json")"
    echo
    echo "![$name portrait](gallery/$name-portrait.png)"
    echo
    echo "![$name preview, frames 0, 20, 40 and 60](gallery/$name-preview.png)"
  } >>"$gallery"
  echo "$out/gallery/$name-portrait.png $out/gallery/$name-preview.png"
done

for fade in "none" "decay --decay 16" "blur"; do
  mode=${fade%% *}
  # shellcheck disable=SC2086
  "$pfdtool" preview "$work/whirlpool.pfd" --feed circle --palette fire --frames 16 --fade $fade \
    -o "$out/whirlpool-fade-$mode.png"
  echo "$out/whirlpool-fade-$mode.png"
done
cp "$gallery" "$out/gallery.md"
echo "$out/gallery.md"
python3 tools/guide_figures.py "$pfdtool" "$out/guide"
