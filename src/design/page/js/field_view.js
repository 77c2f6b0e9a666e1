// The flow field canvas: the domain to scale, the displacement layer, the streamlines and
// every element as a glyph. Pointer input becomes intents for the page (select, move, set the
// strength, add); the view itself never changes the effect.
import { elementsOf, realValue, viewBounds } from './effect_model.js';
import { drawGlyph, drawHandle, glyphRadius, handlePoint, strengthAt } from './glyphs.js';

const MARGIN = 0.06;
// How far along a streamline, in pixels, its arrow sits.
const ARROW_DISTANCE = 40;

export class FieldView {
  // `intents`: onSelect(ref|null), onAdd(x, y), onMoveStart(ref), onMove(ref, x, y),
  // onStrength(ref, strength, angle), onDragEnd().
  constructor(canvas, intents) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.intents = intents;
    this.effect = null;
    this.lines = [];
    this.displacement = null;
    this.selection = null;
    this.addMode = false;
    this.drag = null;
    this.fit = { scale: 1, offsetX: 0, offsetY: 0, bounds: { minX: 0, minY: 0, maxX: 640, maxY: 480 } };
    canvas.addEventListener('pointerdown', (event) => this.pointerDown(event));
    canvas.addEventListener('pointermove', (event) => this.pointerMove(event));
    canvas.addEventListener('pointerup', (event) => this.pointerUp(event));
    canvas.addEventListener('pointercancel', (event) => this.pointerUp(event));
    new ResizeObserver(() => this.resize()).observe(canvas);
    this.resize();
  }

  resize() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    this.draw();
  }

  setEffect(effect) { this.effect = effect; this.draw(); }
  setLines(lines) { this.lines = lines; this.draw(); }
  setDisplacement(image) { this.displacement = image; this.draw(); }
  setSelection(ref) { this.selection = ref; this.draw(); }
  setAddMode(on) { this.addMode = on; }

  // Plane point to CSS pixels within the canvas, and back.
  toScreen(x, y) {
    const { scale, offsetX, offsetY, bounds } = this.fit;
    return { x: offsetX + (x - bounds.minX) * scale, y: offsetY + (bounds.maxY - y) * scale };
  }

  toPlane(sx, sy) {
    const { scale, offsetX, offsetY, bounds } = this.fit;
    return { x: bounds.minX + (sx - offsetX) / scale, y: bounds.maxY - (sy - offsetY) / scale };
  }

  updateFit() {
    const bounds = this.effect ? viewBounds(this.effect) : this.fit.bounds;
    const width = this.canvas.clientWidth;
    const height = this.canvas.clientHeight;
    const spanX = bounds.maxX - bounds.minX;
    const spanY = bounds.maxY - bounds.minY;
    const scale = Math.min(width / (spanX * (1 + 2 * MARGIN)), height / (spanY * (1 + 2 * MARGIN)));
    this.fit = {
      scale,
      bounds,
      offsetX: (width - spanX * scale) / 2,
      offsetY: (height - spanY * scale) / 2,
    };
  }

  draw() {
    const ctx = this.ctx;
    const ratio = this.canvas.width / Math.max(1, this.canvas.clientWidth);
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, this.canvas.clientWidth, this.canvas.clientHeight);
    if (!this.effect) return;
    this.updateFit();
    this.drawRect(this.effect.domain, '#1b2633', '#4d6680', []);
    if (this.displacement) this.drawDisplacement();
    this.drawRect(this.effect.traceBounds, null, 'rgba(140, 150, 165, 0.6)', [5, 4]);
    this.drawLines();
    this.drawElements();
  }

  rectOnScreen(rect) {
    const a = this.toScreen(realValue(rect.minX), realValue(rect.maxY));
    const b = this.toScreen(realValue(rect.maxX), realValue(rect.minY));
    return { x: a.x, y: a.y, width: b.x - a.x, height: b.y - a.y };
  }

  drawRect(rect, fill, stroke, dash) {
    if (!rect) return;
    const box = this.rectOnScreen(rect);
    if (![box.x, box.y, box.width, box.height].every(Number.isFinite)) return;
    const ctx = this.ctx;
    if (fill) {
      ctx.fillStyle = fill;
      ctx.fillRect(box.x, box.y, box.width, box.height);
    }
    ctx.setLineDash(dash);
    ctx.strokeStyle = stroke;
    ctx.lineWidth = 1;
    ctx.strokeRect(box.x, box.y, box.width, box.height);
    ctx.setLineDash([]);
  }

  drawDisplacement() {
    const box = this.rectOnScreen(this.effect.domain);
    if (!(box.width > 0 && box.height > 0)) return;
    this.ctx.save();
    this.ctx.globalAlpha = 0.85;
    this.ctx.imageSmoothingEnabled = false;
    this.ctx.drawImage(this.displacement, box.x, box.y, box.width, box.height);
    this.ctx.restore();
  }

  drawLines() {
    const ctx = this.ctx;
    ctx.strokeStyle = 'rgba(150, 210, 255, 0.55)';
    ctx.fillStyle = 'rgba(150, 210, 255, 0.8)';
    ctx.lineWidth = 1;
    for (const line of this.lines) {
      ctx.beginPath();
      let open = false;
      for (let k = 0; k + 1 < line.length; k += 2) {
        if (line[k] === null || line[k + 1] === null) {
          open = false;
          continue;
        }
        const point = this.toScreen(line[k], line[k + 1]);
        if (open) ctx.lineTo(point.x, point.y); else ctx.moveTo(point.x, point.y);
        open = true;
      }
      ctx.stroke();
      this.drawLineArrow(line);
    }
  }

  // A small arrow a little way along a line, in its direction of flow.
  drawLineArrow(line) {
    let travelled = 0;
    let previous = null;
    for (let k = 0; k + 1 < line.length; k += 2) {
      if (line[k] === null || line[k + 1] === null) return;
      const point = this.toScreen(line[k], line[k + 1]);
      if (previous) {
        const step = Math.hypot(point.x - previous.x, point.y - previous.y);
        travelled += step;
        if (travelled >= ARROW_DISTANCE && step > 0.5) {
          this.arrowAt(point, Math.atan2(point.y - previous.y, point.x - previous.x));
          return;
        }
      }
      previous = point;
    }
  }

  arrowAt(point, direction) {
    const ctx = this.ctx;
    ctx.beginPath();
    ctx.moveTo(point.x, point.y);
    ctx.lineTo(point.x - 6 * Math.cos(direction - 0.5), point.y - 6 * Math.sin(direction - 0.5));
    ctx.lineTo(point.x - 6 * Math.cos(direction + 0.5), point.y - 6 * Math.sin(direction + 0.5));
    ctx.closePath();
    ctx.fill();
  }

  drawElements() {
    for (const element of elementsOf(this.effect)) {
      const place = this.glyphPlace(element);
      if (!place) continue;
      const selected = this.isSelected(element);
      drawGlyph(this.ctx, element.kind, place.x, place.y, realValue(element.item.strength),
        realValue(element.item.angle || 0), selected);
      if (selected) drawHandle(this.ctx, place, this.handleOf(element, place));
    }
  }

  isSelected(element) {
    return this.selection !== null && this.selection.list === element.list && this.selection.index === element.index;
  }

  glyphPlace(element) {
    const position = element.item.position || {};
    const point = this.toScreen(realValue(position.x), realValue(position.y));
    return Number.isFinite(point.x) && Number.isFinite(point.y) ? point : null;
  }

  handleOf(element, place) {
    return handlePoint(element.kind, place.x, place.y, realValue(element.item.strength), realValue(element.item.angle || 0));
  }

  // What lies under a CSS pixel: the selected element's handle first, then the topmost glyph.
  hit(sx, sy) {
    if (!this.effect) return null;
    const elements = elementsOf(this.effect);
    for (const element of elements) {
      if (!this.isSelected(element)) continue;
      const place = this.glyphPlace(element);
      if (!place) continue;
      const handle = this.handleOf(element, place);
      if (Math.hypot(sx - handle.x, sy - handle.y) <= 8) return { part: 'handle', element, place };
    }
    for (const element of elements.reverse()) {
      const place = this.glyphPlace(element);
      if (place && Math.hypot(sx - place.x, sy - place.y) <= glyphRadius() + 4) return { part: 'glyph', element, place };
    }
    return null;
  }

  eventPoint(event) {
    const box = this.canvas.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  }

  pointerDown(event) {
    if (event.button !== 0) return;
    this.canvas.focus();
    const at = this.eventPoint(event);
    const hit = this.hit(at.x, at.y);
    if (!hit) {
      if (this.addMode) {
        const plane = this.toPlane(at.x, at.y);
        this.intents.onAdd(roundCoordinate(plane.x), roundCoordinate(plane.y));
      } else {
        this.intents.onSelect(null);
      }
      return;
    }
    const ref = { list: hit.element.list, index: hit.element.index };
    if (hit.part === 'glyph') this.intents.onSelect(ref);
    this.canvas.setPointerCapture(event.pointerId);
    this.drag = { part: hit.part, ref, kind: hit.element.kind, grab: { x: at.x - hit.place.x, y: at.y - hit.place.y },
      place: hit.place, started: false };
  }

  pointerMove(event) {
    if (!this.drag) return;
    const at = this.eventPoint(event);
    if (!this.drag.started) {
      this.drag.started = true;
      this.intents.onMoveStart(this.drag.ref);
    }
    if (this.drag.part === 'glyph') {
      const plane = this.toPlane(at.x - this.drag.grab.x, at.y - this.drag.grab.y);
      this.intents.onMove(this.drag.ref, roundCoordinate(plane.x), roundCoordinate(plane.y));
      return;
    }
    const dx = at.x - this.drag.place.x;
    const dy = at.y - this.drag.place.y;
    const size = roundStrength(strengthAt(Math.hypot(dx, dy)));
    if (this.drag.kind === 0) {
      this.intents.onStrength(this.drag.ref, size, roundAngle(Math.atan2(-dy, dx)));
    } else {
      this.intents.onStrength(this.drag.ref, dx < 0 ? -size : size, null);
    }
  }

  pointerUp(event) {
    if (!this.drag) return;
    if (this.canvas.hasPointerCapture(event.pointerId)) this.canvas.releasePointerCapture(event.pointerId);
    const started = this.drag.started;
    this.drag = null;
    if (started) this.intents.onDragEnd();
  }
}

function roundCoordinate(value) {
  return Math.round(value * 10) / 10;
}

function roundStrength(value) {
  return value === 0 ? 0 : Number(value.toPrecision(3));
}

function roundAngle(value) {
  return Math.round(value * 1000) / 1000;
}
