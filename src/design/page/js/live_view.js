// The live view: the effect's table as the visualiser shows it, one frame per display frame
// (requestAnimationFrame), with sound drawn in, faded, moved and shown through a palette by the
// integer renderer in frame_render.js. The sound is the built-in signal (frame k then holds
// exactly the indices of frame k of `pfdtool preview` with the same options), a local audio
// file decoded and played with Web Audio (it never leaves the browser), or the microphone.
import {
  FrameRenderer, SOUND_RATE, brightestIndex, builtinPalette, builtinSignal, frameStart, paletteNames,
  recordedSound,
} from './frame_render.js';
import { visualiserTestPalette, visualiserTestPicture } from './visualiser_picture.js';

const FPS_HUNDREDTHS = 3000;  // the sound of a frame is 1/30 s, as pfdtool preview's default
const SLICE = frameStart(1, FPS_HUNDREDTHS);
const FEEDS = ['line', 'dots', 'band', 'circle', 'picture', 'none'];
const FADES = ['blur', 'decay', 'none'];

function choice(label, id, values) {
  const wrap = document.createElement('label');
  wrap.textContent = `${label} `;
  const select = document.createElement('select');
  select.id = id;
  for (const value of values) select.add(new Option(value, value));
  wrap.append(select);
  return { wrap, select };
}

function button(id, text) {
  const node = document.createElement('button');
  node.type = 'button';
  node.id = id;
  node.textContent = text;
  return node;
}

export class LiveView {
  // Builds its panel inside `container`.
  constructor(container) {
    this.table = null;
    this.playing = true;
    this.source = 'signal';
    this.audio = null;
    this.frames = 0;
    this.buildPanel(container);
    this.context2d = this.canvas.getContext('2d');
    const loop = () => {
      if (this.playing) this.step();
      requestAnimationFrame(loop);
    };
    requestAnimationFrame(loop);
  }

  buildPanel(container) {
    const heading = document.createElement('h2');
    heading.textContent = 'Live view';
    this.canvas = document.createElement('canvas');
    this.canvas.id = 'live-view';
    this.canvas.width = 320;
    this.canvas.height = 204;
    const controls = document.createElement('div');
    controls.className = 'controls';
    const feed = choice('Feed', 'live-feed', FEEDS);
    const fade = choice('Fade', 'live-fade', FADES);
    const palette = choice('Palette', 'live-palette', [...paletteNames(), 'test picture']);
    const sound = choice('Sound', 'live-sound', ['signal', 'file', 'microphone']);
    this.decayInput = Object.assign(document.createElement('input'), { id: 'live-decay', size: 2, value: '2' });
    const decay = document.createElement('label');
    decay.append('Decay ', this.decayInput);
    this.cycleInput = Object.assign(document.createElement('input'), { id: 'live-cycle', type: 'checkbox' });
    const cycle = document.createElement('label');
    cycle.append(this.cycleInput, ' Cycle');
    this.fileInput = Object.assign(document.createElement('input'), { id: 'live-file', type: 'file', accept: 'audio/*' });
    this.fileInput.hidden = true;
    this.playButton = button('live-play', 'Pause');
    const restart = button('live-restart', 'Restart');
    this.label = document.createElement('span');
    this.label.id = 'live-frame';
    controls.append(feed.wrap, fade.wrap, decay, palette.wrap, cycle, sound.wrap, this.fileInput,
      this.playButton, restart, this.label);
    container.append(heading, this.canvas, controls);
    Object.assign(this, { feedSelect: feed.select, fadeSelect: fade.select, paletteSelect: palette.select,
      soundSelect: sound.select });
    for (const node of [feed.select, fade.select, palette.select, this.decayInput, this.cycleInput]) {
      node.addEventListener('change', () => this.restart());
    }
    sound.select.addEventListener('change', () => this.chooseSound(sound.select.value));
    this.fileInput.addEventListener('change', () => this.openFile(this.fileInput.files[0]));
    this.playButton.addEventListener('click', () => this.setPlaying(!this.playing));
    restart.addEventListener('click', () => this.restart());
  }

  // A new table (or new table options): the view starts again from frame 0.
  setTable(table) {
    this.table = table;
    this.restart();
  }

  setPlaying(on) {
    this.playing = on;
    this.playButton.textContent = on ? 'Pause' : 'Play';
    if (this.audio) {
      if (on) this.audio.context.resume(); else this.audio.context.suspend();
    }
  }

  settings() {
    const decay = Math.max(0, Math.min(64, Math.trunc(Number(this.decayInput.value)) || 0));
    return {
      feed: this.feedSelect.value, fade: this.fadeSelect.value, decay, cycle: this.cycleInput.checked,
      fpsHundredths: FPS_HUNDREDTHS,
    };
  }

  restart() {
    if (!this.table) return;
    const { width, height } = this.table;
    this.canvas.width = width;
    this.canvas.height = height;
    this.image = this.context2d.createImageData(width, height);
    const settings = this.settings();
    const pictureColours = this.paletteSelect.value === 'test picture';
    this.palette = pictureColours ? visualiserTestPalette() : builtinPalette(this.paletteSelect.value);
    settings.colour = brightestIndex(this.palette);
    const start = settings.feed === 'picture' ? visualiserTestPicture(width, height) : new Uint8Array(width * height);
    this.renderer = new FrameRenderer(this.table, settings, (frame) => this.slice(frame), start);
    this.frames = 0;
    this.started = performance.now();
    if (this.audio && this.audio.buffer) this.playFile();
    this.step();
  }

  // The samples frame `frame` draws, from the chosen sound.
  slice(frame) {
    if (this.source === 'microphone' && this.audio && this.audio.analyser) {
      const data = new Float32Array(this.audio.analyser.fftSize);
      this.audio.analyser.getFloatTimeDomainData(data);
      return { sound: recordedSound(toSamples(data)), first: 0, count: Math.min(SLICE, data.length) };
    }
    if (this.source === 'file' && this.audio && this.audio.samples) {
      const first = Math.round((this.audio.context.currentTime - this.audio.startedAt) * SOUND_RATE);
      return { sound: recordedSound(this.audio.samples), first, count: SLICE };
    }
    const first = frameStart(frame, FPS_HUNDREDTHS);
    return { sound: builtinSignal, first, count: frameStart(frame + 1, FPS_HUNDREDTHS) - first };
  }

  step() {
    if (!this.renderer) return;
    const shown = this.renderer.next();
    this.frames += 1;
    this.show(shown);
  }

  show(shown) {
    const data = this.image.data;
    const palette = this.palette;
    for (let k = 0; k < shown.length; k += 1) {
      const colour = 4 * shown[k];
      data[4 * k] = palette[colour];
      data[4 * k + 1] = palette[colour + 1];
      data[4 * k + 2] = palette[colour + 2];
      data[4 * k + 3] = 255;
    }
    this.context2d.putImageData(this.image, 0, 0);
    this.shownIndices = shown;
    this.canvas.dataset.frame = String(this.renderer.frame);
    this.label.textContent = `frame ${this.renderer.frame}`;
  }

  async chooseSound(source) {
    this.stopAudio();
    this.source = source;
    this.fileInput.hidden = source !== 'file';
    if (source === 'microphone') {
      try {
        const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
        const context = new AudioContext();
        const analyser = context.createAnalyser();
        analyser.fftSize = 2048;
        context.createMediaStreamSource(stream).connect(analyser);
        this.audio = { context, analyser, stream };
      } catch (error) {
        this.label.textContent = `no microphone: ${error.message}`;
        this.source = 'signal';
      }
    }
    this.restart();
  }

  // Decodes a local file in the page, keeps it as mono samples at the renderer's rate, and plays it.
  async openFile(file) {
    if (!file) return;
    this.stopAudio();
    const context = new AudioContext();
    try {
      const buffer = await context.decodeAudioData(await file.arrayBuffer());
      const length = Math.ceil(buffer.duration * SOUND_RATE);
      const offline = new OfflineAudioContext(1, length, SOUND_RATE);
      const node = offline.createBufferSource();
      node.buffer = buffer;
      node.connect(offline.destination);
      node.start();
      const mono = await offline.startRendering();
      this.audio = { context, buffer, samples: toSamples(mono.getChannelData(0)), startedAt: 0 };
      this.restart();
    } catch (error) {
      context.close();
      this.label.textContent = `cannot play ${file.name}: ${error.message}`;
    }
  }

  playFile() {
    const { context, buffer } = this.audio;
    if (this.audio.node) this.audio.node.stop();
    const node = context.createBufferSource();
    node.buffer = buffer;
    node.connect(context.destination);
    node.start();
    this.audio.node = node;
    this.audio.startedAt = context.currentTime;
  }

  stopAudio() {
    if (!this.audio) return;
    if (this.audio.node) this.audio.node.stop();
    if (this.audio.stream) for (const track of this.audio.stream.getTracks()) track.stop();
    this.audio.context.close();
    this.audio = null;
  }

  // Frames drawn per second since the last restart (for the browser test and the curious).
  framesPerSecond() {
    return (1000 * this.frames) / Math.max(1, performance.now() - this.started);
  }
}

function toSamples(floats) {
  const samples = new Int16Array(floats.length);
  for (let k = 0; k < floats.length; k += 1) {
    samples[k] = Math.max(-32768, Math.min(32767, Math.round(floats[k] * 32767)));
  }
  return samples;
}
