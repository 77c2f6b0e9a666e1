// The picture the preview starts from, in 256 colours: rings around the centre, a grid and a
// few bright marks, so that motion and shear are easy to see.

export function testPalette() {
  const palette = new Uint8ClampedArray(256 * 4);
  for (let index = 0; index < 256; index += 1) {
    const hue = (index % 32) / 32;
    const level = 0.35 + 0.65 * (Math.floor(index / 32) / 7);
    const [r, g, b] = hsv(hue, 0.75, level);
    palette.set([r, g, b, 255], 4 * index);
  }
  palette.set([0, 0, 0, 255], 0);
  palette.set([255, 255, 255, 255], 4 * 255);
  palette.set([255, 60, 60, 255], 4 * 254);
  palette.set([255, 230, 60, 255], 4 * 253);
  return palette;
}

export const FEED_COLOUR = 253;

// Palette indices of a width x height test picture, row 0 at the top.
export function testPicture(width, height) {
  const picture = new Uint8Array(width * height);
  const cx = width / 2;
  const cy = height / 2;
  const cell = Math.max(8, Math.round(Math.min(width, height) / 12));
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const ring = Math.floor(Math.hypot(x - cx, y - cy) / (cell / 2));
      let index = 1 + ((ring * 37) % 220);
      if (x % cell === 0 || y % cell === 0) index = 255;
      picture[y * width + x] = index;
    }
  }
  const marks = [[0.2, 0.25], [0.75, 0.3], [0.5, 0.5], [0.3, 0.75], [0.8, 0.8]];
  for (const [fx, fy] of marks) {
    const mx = Math.round(fx * width);
    const my = Math.round(fy * height);
    for (let y = my - 3; y <= my + 3; y += 1) {
      for (let x = mx - 3; x <= mx + 3; x += 1) {
        if (x >= 0 && y >= 0 && x < width && y < height) picture[y * width + x] = 254;
      }
    }
  }
  return picture;
}

function hsv(h, s, v) {
  const sector = Math.floor(h * 6);
  const f = h * 6 - sector;
  const p = v * (1 - s);
  const q = v * (1 - f * s);
  const t = v * (1 - (1 - f) * s);
  const [r, g, b] = [[v, t, p], [q, v, p], [p, v, t], [p, q, v], [t, p, v], [v, p, q]][sector % 6];
  return [Math.round(r * 255), Math.round(g * 255), Math.round(b * 255)];
}
