// A compiled translation table read back from its bytes, and its displacement as a picture.

const DOS = { width: 320, height: 204 };
const WINAMP = { width: 640, height: 480 };
const HEADER_BYTES = 48;

// { width, height, cells: Uint32Array } from the bytes of a table in `layout`; each cell is the
// index of the pixel it takes its colour from (the Winamp blend byte removed).
export function readTable(bytes, layout) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let width;
  let height;
  let offset = 0;
  let cellBytes = 2;
  if (layout === 'linux') {
    width = view.getUint16(44, true);
    height = view.getUint16(46, true);
    offset = HEADER_BYTES;
    cellBytes = width * height > 65535 ? 4 : 2;
  } else if (layout === 'winamp') {
    ({ width, height } = WINAMP);
    cellBytes = 4;
  } else {
    ({ width, height } = DOS);
  }
  const count = width * height;
  if (bytes.byteLength < offset + count * cellBytes) throw new Error('the table is shorter than its layout');
  const cells = new Uint32Array(count);
  for (let k = 0; k < count; k += 1) {
    cells[k] = cellBytes === 2 ? view.getUint16(offset + 2 * k, true) : view.getUint32(offset + 4 * k, true);
  }
  if (layout === 'winamp') for (let k = 0; k < count; k += 1) cells[k] &= 0xFFFFFF;
  return { width, height, cells };
}

// A canvas of width x height pixels: each cell coloured by the direction (hue) and length
// (brightness, square-root scale) of the way from the cell it takes its colour from to itself.
// Brightness is full from the 95th percentile of the lengths on, so that the few cells that wrap
// across the grid's edge do not leave the rest dark.
export function displacementImage(table) {
  const { width, height, cells } = table;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  const image = ctx.createImageData(width, height);
  const lengths = new Float32Array(cells.length);
  const directions = new Float32Array(cells.length);
  for (let k = 0; k < cells.length; k += 1) {
    const column = k % width;
    const row = (k - column) / width;
    const from = cells[k];
    const dx = column - (from % width);
    const dy = Math.floor(from / width) - row;
    lengths[k] = Math.hypot(dx, dy);
    directions[k] = Math.atan2(dy, dx);
  }
  const sorted = Float32Array.from(lengths).sort();
  const longest = sorted[Math.floor(0.95 * (sorted.length - 1))];
  for (let k = 0; k < cells.length; k += 1) {
    const brightness = longest > 0 ? Math.sqrt(Math.min(1, lengths[k] / longest)) : 0;
    const [r, g, b] = hueColour(directions[k], brightness);
    image.data.set([r, g, b, 255], 4 * k);
  }
  ctx.putImageData(image, 0, 0);
  return canvas;
}

function hueColour(angle, value) {
  const hue = ((angle / (2 * Math.PI)) % 1 + 1) % 1 * 6;
  const sector = Math.floor(hue);
  const f = hue - sector;
  const v = 255 * value;
  const p = 0;
  const q = v * (1 - f);
  const t = v * f;
  return [[v, t, p], [q, v, p], [p, v, t], [p, q, v], [t, p, v], [v, p, q]][sector % 6];
}
