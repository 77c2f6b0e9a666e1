// The live preview: the compiled table applied frame after frame to the test picture, exactly
// as the visualiser does each frame (every pixel takes the colour of the pixel its cell names),
// optionally with a moving line drawn into every frame, with play, pause and single steps.
import { FEED_COLOUR, testPalette, testPicture } from './test_picture.js';

const FRAMES_PER_SECOND = 30;

export class Preview {
  constructor(canvas, frameLabel) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.frameLabel = frameLabel;
    this.palette = testPalette();
    this.table = null;
    this.frame = null;
    this.spare = null;
    this.frameNumber = 0;
    this.feed = false;
    this.playing = true;
    this.timer = setInterval(() => { if (this.playing) this.step(); }, 1000 / FRAMES_PER_SECOND);
  }

  // A new table: the picture starts again from the test picture, so what shows is this
  // table's work alone and not the remains of earlier ones.
  setTable(table) {
    this.table = table;
    this.restart();
  }

  restart() {
    if (!this.table) return;
    const { width, height } = this.table;
    this.canvas.width = width;
    this.canvas.height = height;
    this.frame = testPicture(width, height);
    this.spare = new Uint8Array(width * height);
    this.image = this.ctx.createImageData(width, height);
    this.frameNumber = 0;
    this.show();
  }

  setPlaying(on) { this.playing = on; }
  setFeed(on) { this.feed = on; }

  step() {
    if (!this.table || !this.frame) return;
    if (this.feed) this.drawFeed();
    const { cells } = this.table;
    const previous = this.frame;
    const next = this.spare;
    const count = previous.length;
    for (let k = 0; k < count; k += 1) {
      const from = cells[k];
      next[k] = from < count ? previous[from] : previous[k];
    }
    this.frame = next;
    this.spare = previous;
    this.frameNumber += 1;
    this.show();
  }

  // A sine wave across the picture whose phase moves on each frame, as a music display would.
  drawFeed() {
    const { width, height } = this.table;
    const phase = this.frameNumber * 0.25;
    for (let x = 0; x < width; x += 1) {
      const y = Math.round(height / 2 + Math.sin(x / width * 4 * Math.PI + phase) * height / 5);
      if (y >= 0 && y < height) this.frame[y * width + x] = FEED_COLOUR;
    }
  }

  show() {
    if (!this.frame) return;
    const data = this.image.data;
    for (let k = 0; k < this.frame.length; k += 1) {
      const colour = 4 * this.frame[k];
      data[4 * k] = this.palette[colour];
      data[4 * k + 1] = this.palette[colour + 1];
      data[4 * k + 2] = this.palette[colour + 2];
      data[4 * k + 3] = 255;
    }
    this.ctx.putImageData(this.image, 0, 0);
    this.canvas.dataset.frame = String(this.frameNumber);
    this.frameLabel.textContent = `frame ${this.frameNumber}`;
  }
}
