// The built-in test picture of `pfdtool preview`, index for index (its C++ twin is
// src/preview/test_picture.cpp): coloured rings about the centre split into light and dark
// octants, a grid of dark lines and five white marks, with its palette. Integer arithmetic and
// square roots only; a square root of a whole number rounds the same way in C++ and here.

const HUES = 96;
const GRID_INDEX = 192;
const WHITE_INDEX = 255;
const div = (a, b) => Math.trunc(a / b);

function hue(h, level) {
  const sector = div(h * 6, HUES);
  const rise = div(((h * 6) % HUES) * level, HUES);
  const fall = level - rise;
  return [[level, rise, 0], [fall, level, 0], [0, level, rise], [0, fall, level], [rise, 0, level],
    [level, 0, fall]][Math.min(sector, 5)];
}

// 256 x RGBA.
export function visualiserTestPalette() {
  const palette = new Uint8ClampedArray(256 * 4);
  for (let h = 0; h < HUES; h += 1) {
    palette.set([...hue(h, 255), 255], 4 * 2 * h);
    palette.set([...hue(h, 150), 255], 4 * (2 * h + 1));
  }
  palette.set([24, 24, 24, 255], 4 * GRID_INDEX);
  for (let i = GRID_INDEX + 1; i <= WHITE_INDEX; i += 1) {
    const level = div((i - GRID_INDEX) * 255, WHITE_INDEX - GRID_INDEX);
    palette.set([level, level, level, 255], 4 * i);
  }
  return palette;
}

function octant(dx, dy) {
  const half = dy < 0 ? 4 : 0;
  if (dy < 0) { dx = -dx; dy = -dy; }
  if (dx > 0) return half + (dx > dy ? 0 : 1);
  return half + (-dx < dy ? 2 : 3);
}

function ringIndex(dx, dy, ringWidth) {
  const radius = Math.trunc(Math.sqrt(dx * dx + dy * dy));
  const h = div(radius * HUES, ringWidth * 8) % HUES;
  const dark = (octant(dx, dy) + div(radius, ringWidth)) % 2;
  return 2 * h + dark;
}

function mark(pixels, width, height, cx, cy, radius, colour) {
  const outer = radius + 1;
  for (let y = Math.max(0, cy - outer); y <= Math.min(height - 1, cy + outer); y += 1) {
    for (let x = Math.max(0, cx - outer); x <= Math.min(width - 1, cx + outer); x += 1) {
      const border = Math.abs(x - cx) === outer || Math.abs(y - cy) === outer;
      pixels[y * width + x] = border ? GRID_INDEX : colour;
    }
  }
}

// Palette indices of the width x height picture, row 0 at the top.
export function visualiserTestPicture(width, height) {
  const pixels = new Uint8Array(width * height);
  const shorter = Math.min(width, height);
  const ringWidth = Math.max(4, div(shorter, 16));
  const gridStep = Math.max(8, div(shorter, 8));
  let p = 0;
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1, p += 1) {
      const grid = x % gridStep === div(gridStep, 2) || y % gridStep === div(gridStep, 2);
      pixels[p] = grid ? GRID_INDEX : ringIndex(2 * x + 1 - width, height - 2 * y - 1, 2 * ringWidth);
    }
  }
  const radius = Math.max(1, div(shorter, 48));
  for (const [cx, cy] of [[div(width, 2), div(height, 2)], [div(width, 4), div(height, 4)],
    [div(3 * width, 4), div(height, 4)], [div(width, 4), div(3 * height, 4)],
    [div(3 * width, 4), div(3 * height, 4)]]) {
    mark(pixels, width, height, cx, cy, radius, WHITE_INDEX);
  }
  return pixels;
}
