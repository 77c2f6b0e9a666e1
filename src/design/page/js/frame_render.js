// The visualiser's frame in integers, step for step as pfdtool preview makes it (its C++ twin is
// src/render/: wave_sine, sound_source, wave_feed, fade, frame_renderer; the palettes come from
// the server), so that frame
// k here, for the built-in signal, holds the same indices as frame k of `pfdtool preview`.
// Every division below truncates as C++ integer division does; every product stays well inside
// the 2^53 a JavaScript number holds exactly.

export const SOUND_RATE = 44100;
export const MAX_DECAY = 64;
const CIRCLE_POINTS = 360;

const div = (a, b) => Math.trunc(a / b);

// One turn is 65536; the result lies in -16384 .. 16384.
export function waveSine(phase) {
  const turn = phase & 0xFFFF;
  const half = turn & 0x7FFF;
  const arch = (half * (32768 - half)) >> 14;
  return turn < 32768 ? arch : -arch;
}

export const waveCosine = (phase) => waveSine(phase + 16384);

const tonePhase = (n, hertz) => div((n % SOUND_RATE) * hertz * 65536, SOUND_RATE);

// Three tones under a beat that swells twice a second.
export const builtinSignal = {
  at(n) {
    if (n < 0) return 0;
    const pulse = waveSine(tonePhase(n, 1));
    const swell = pulse < 0 ? -pulse : pulse;
    const low = waveSine(tonePhase(n, 110));
    const middle = waveSine(tonePhase(n, 220) + div(waveSine(tonePhase(n, 3)), 8));
    const high = waveSine(tonePhase(n, 660));
    const mixed = div(div(low * (4096 + swell), 20480) * 6 + middle * 5 + div(high * swell, 16384) * 3, 16);
    return mixed * 2;
  },
};

// Samples held in an Int16Array, silent outside it.
export function recordedSound(samples) {
  return { at: (n) => (n >= 0 && n < samples.length ? samples[n] : 0) };
}

export const frameStart = (frame, fpsHundredths) => div(frame * SOUND_RATE * 100, fpsHundredths);

function plot(canvas, x, y, colour) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  canvas.pixels[y * canvas.width + x] = colour;
}

function line(canvas, x0, y0, x1, y1, colour) {
  const dx = Math.abs(x1 - x0);
  const dy = -Math.abs(y1 - y0);
  const sx = x0 < x1 ? 1 : -1;
  const sy = y0 < y1 ? 1 : -1;
  let error = dx + dy;
  for (;;) {
    plot(canvas, x0, y0, colour);
    if (x0 === x1 && y0 === y1) return;
    const twice = 2 * error;
    if (twice >= dy) { error += dy; x0 += sx; }
    if (twice <= dx) { error += dx; y0 += sy; }
  }
}

function drawAcross(canvas, style, sound, first, count, colour) {
  const middle = div(canvas.height, 2);
  const reach = div(canvas.height * 3, 8);
  let previous = 0;
  for (let x = 0; x < canvas.width; x += 1) {
    const y = middle - ((sound.at(first + div(x * count, canvas.width)) * reach) >> 15);
    if (style === 'line') line(canvas, x, x === 0 ? y : previous, x, y, colour);
    else if (style === 'band') line(canvas, x, middle, x, y, colour);
    else if (x % 4 === 0) for (let d = 0; d < 4; d += 1) plot(canvas, x + (d % 2), y + div(d, 2), colour);
    previous = y;
  }
}

function drawRing(canvas, sound, first, count, colour) {
  const side = Math.min(canvas.width, canvas.height);
  const base = div(side, 4);
  const reach = div(side, 6);
  let startX = 0; let startY = 0; let lastX = 0; let lastY = 0;
  for (let i = 0; i < CIRCLE_POINTS; i += 1) {
    const radius = base + ((sound.at(first + div(i * count, CIRCLE_POINTS)) * reach) >> 15);
    const phase = div(i * 65536, CIRCLE_POINTS);
    const x = div(canvas.width, 2) + ((radius * waveCosine(phase)) >> 14);
    const y = div(canvas.height, 2) - ((radius * waveSine(phase)) >> 14);
    if (i === 0) { startX = x; startY = y; } else line(canvas, lastX, lastY, x, y, colour);
    lastX = x;
    lastY = y;
  }
  line(canvas, lastX, lastY, startX, startY, colour);
}

// Draws `count` samples from `first` as 'line', 'dots', 'band' or 'circle'.
export function drawWave(canvas, style, sound, first, count, colour) {
  if (style === 'circle') drawRing(canvas, sound, first, count, colour);
  else drawAcross(canvas, style, sound, first, count, colour);
}

export const decayed = (value, decay) => (value > decay ? value - decay : 0);

export function blurPicture(from, to, width, height, decay) {
  for (let y = 0; y < height; y += 1) {
    const row = y * width;
    const up = y > 0 ? row - width : row;
    const down = y + 1 < height ? row + width : row;
    for (let x = 0; x < width; x += 1) {
      const left = from[row + (x > 0 ? x - 1 : x)];
      const right = from[row + (x + 1 < width ? x + 1 : x)];
      const sum = 4 * from[row + x] + from[up + x] + from[down + x] + left + right;
      to[row + x] = decayed(sum >> 3, decay);
    }
  }
}

// The built-in palettes as the server lists them (GET /api/palettes): the very colours pfdtool
// preview draws with, by name.
let palettes = new Map();

export function setPalettes(list) {
  palettes = new Map((Array.isArray(list) ? list : []).map((entry) => [entry.name, entry.colours]));
}

export function paletteNames() {
  return [...palettes.keys()];
}

// 256 x RGBA of a built-in palette (black for a name the server does not list).
export function builtinPalette(name) {
  const palette = new Uint8ClampedArray(256 * 4);
  (palettes.get(name) || []).forEach(([r, g, b], i) => palette.set([r, g, b, 255], 4 * i));
  return palette;
}

// The index of the palette's brightest entry (integer Rec. 601 weights, the first of equals).
export function brightestIndex(palette) {
  const luminance = (i) => 299 * palette[4 * i] + 587 * palette[4 * i + 1] + 114 * palette[4 * i + 2];
  let best = 0;
  for (let i = 1; i < 256; i += 1) if (luminance(i) > luminance(best)) best = i;
  return best;
}

export const cycledIndex = (index, frame) => (index === 0 ? 0 : ((index - 1 + (frame % 255)) % 255) + 1);

// The renderer: `table` is { width, height, cells }; `settings` is { feed: 'none' | 'picture' |
// 'line' | 'dots' | 'band' | 'circle', fade: 'none' | 'decay' | 'blur', decay, cycle, colour,
// fpsHundredths }; `slice(frame)` gives { sound, first, count }, the samples frame `frame` draws.
// next() makes frame 0 first, then each next frame: fade, move, feed.
export class FrameRenderer {
  constructor(table, settings, slice, start) {
    this.table = table;
    this.settings = settings;
    this.slice = slice;
    this.frame = -1;
    this.picture = start;
    this.scratch = new Uint8Array(start.length);
    this.shown = new Uint8Array(start.length);
  }

  next() {
    this.frame += 1;
    if (this.frame > 0) this.advance();
    this.feed();
    if (!this.settings.cycle) return this.picture;
    for (let p = 0; p < this.picture.length; p += 1) this.shown[p] = cycledIndex(this.picture[p], this.frame);
    return this.shown;
  }

  advance() {
    const { cells, width, height } = this.table;
    const count = cells.length;
    const { fade, decay } = this.settings;
    let from = this.picture;
    const to = this.scratch;
    if (fade === 'decay') {
      for (let p = 0; p < count; p += 1) to[p] = decayed(from[cells[p]], decay);
    } else {
      if (fade === 'blur') {
        blurPicture(from, to, width, height, decay);
        [from, this.scratch] = [to, from];
      }
      const target = this.scratch;
      for (let p = 0; p < count; p += 1) target[p] = from[cells[p]];
      this.picture = target;
      this.scratch = from;
      return;
    }
    this.picture = to;
    this.scratch = from;
  }

  feed() {
    const style = this.settings.feed;
    if (style === 'none' || style === 'picture') return;
    const { sound, first, count } = this.slice(this.frame);
    const canvas = { pixels: this.picture, width: this.table.width, height: this.table.height };
    drawWave(canvas, style, sound, first, count, this.settings.colour);
  }
}
