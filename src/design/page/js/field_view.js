// The flow field canvas: the domain to scale, a grid, the displacement layer, the streamlines
// and every element as a glyph, under a view the designer zooms and pans. Pointer input becomes
// intents for the page (select, move, set the strength, add); the view never changes the effect.
import { elementsOf, realValue, viewBounds } from './effect_model.js';
import { drawGlyph, drawHandle, glyphRadius, handlePoint, strengthAt } from './glyphs.js';
import { angleField, angleOf } from './kinds.js';
import { gridStep, snapTo } from './grid.js';

const MARGIN = 0.06;
// How far along a streamline, in pixels, its arrow sits.
const ARROW_DISTANCE = 40;
// A press that moves less than this many pixels is a click.
const CLICK_SLOP = 3;
const MIN_ZOOM = 0.05;
const MAX_ZOOM = 400;

const sameRef = (a, b) => a.list === b.list && a.index === b.index;

export class FieldView {
  // `intents`: onSelect(refs, additive), onAdd(x, y), onMoveStart(), onMove([{ref, x, y}]),
  // onStrength(ref, strength, angle), onDragEnd(), onView().
  constructor(canvas, intents) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.intents = intents;
    this.effect = null;
    this.lines = [];
    this.displacement = null;
    this.selection = [];
    this.addMode = false;
    this.drag = null;
    this.rubber = null;
    // Plane to CSS pixels: sx = originX + x * scale, sy = originY - y * scale. `fitted` while the
    // designer has not zoomed or panned: the view then follows the canvas's size and the effect.
    this.view = { scale: 1, originX: 0, originY: 0, fitted: true };
    canvas.addEventListener('pointerdown', (event) => this.pointerDown(event));
    canvas.addEventListener('pointermove', (event) => this.pointerMove(event));
    canvas.addEventListener('pointerup', (event) => this.pointerUp(event));
    canvas.addEventListener('pointercancel', (event) => this.pointerUp(event));
    canvas.addEventListener('wheel', (event) => this.wheel(event), { passive: false });
    canvas.addEventListener('auxclick', (event) => event.preventDefault());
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

  // The effect and the selection are set together, so that one edit draws once.
  show(effect, selection) {
    this.effect = effect;
    this.selection = selection;
    this.draw();
  }

  setLines(lines) { this.lines = lines; this.draw(); }
  setDisplacement(image) { this.displacement = image; this.draw(); }
  setAddMode(on) { this.addMode = on; }

  // ---- the view ----

  toScreen(x, y) {
    const { scale, originX, originY } = this.view;
    return { x: originX + x * scale, y: originY - y * scale };
  }

  toPlane(sx, sy) {
    const { scale, originX, originY } = this.view;
    return { x: (sx - originX) / scale, y: (originY - sy) / scale };
  }

  fitScale() {
    const bounds = this.effect ? viewBounds(this.effect) : { minX: 0, minY: 0, maxX: 640, maxY: 480 };
    const width = this.canvas.clientWidth;
    const height = this.canvas.clientHeight;
    const spanX = bounds.maxX - bounds.minX;
    const spanY = bounds.maxY - bounds.minY;
    const scale = Math.min(width / (spanX * (1 + 2 * MARGIN)), height / (spanY * (1 + 2 * MARGIN)));
    return {
      scale,
      originX: (width - spanX * scale) / 2 - bounds.minX * scale,
      originY: (height + spanY * scale) / 2 + bounds.minY * scale,
    };
  }

  // Shows the whole table rectangle and trace bounds again (the Fit button and F).
  fitView() {
    this.view.fitted = true;
    this.draw();
    this.intents.onView();
  }

  zoom() { return this.view.scale / this.fitScale().scale; }

  // Scales the view by `factor` about the canvas pixel (sx, sy), which keeps showing the same point.
  zoomAbout(sx, sy, factor) {
    const fit = this.fitScale().scale;
    const scale = Math.min(MAX_ZOOM * fit, Math.max(MIN_ZOOM * fit, this.view.scale * factor));
    const point = this.toPlane(sx, sy);
    this.view = { scale, originX: sx - point.x * scale, originY: sy + point.y * scale, fitted: false };
    this.draw();
    this.intents.onView();
  }

  panBy(dx, dy) {
    this.view = { ...this.view, originX: this.view.originX + dx, originY: this.view.originY + dy, fitted: false };
    this.draw();
  }

  // The grid step in plane units: a 1, 2 or 5 times a power of ten that shows as 20 px or more.
  gridStep() { return gridStep(this.view.scale); }

  // ---- drawing ----

  draw() {
    const ctx = this.ctx;
    const ratio = this.canvas.width / Math.max(1, this.canvas.clientWidth);
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, this.canvas.clientWidth, this.canvas.clientHeight);
    if (!this.effect) return;
    if (this.view.fitted) this.view = { ...this.fitScale(), fitted: true };
    this.drawRect(this.effect.domain, '#1b2633', '#4d6680', []);
    if (this.displacement) this.drawDisplacement();
    this.drawGrid();
    this.drawRect(this.effect.traceBounds, null, 'rgba(140, 150, 165, 0.6)', [5, 4]);
    this.drawLines();
    this.drawElements();
    this.drawRubber();
    Object.assign(this.canvas.dataset, { gridStep: String(this.gridStep()), zoom: this.zoom().toFixed(4) });
  }

  drawGrid() {
    const step = this.gridStep();
    const width = this.canvas.clientWidth;
    const height = this.canvas.clientHeight;
    const low = this.toPlane(0, height);
    const high = this.toPlane(width, 0);
    const ctx = this.ctx;
    ctx.lineWidth = 1;
    for (const [axis, from, to] of [['x', low.x, high.x], ['y', low.y, high.y]]) {
      for (let k = Math.ceil(from / step); k * step <= to; k += 1) {
        const major = k % 5 === 0;
        ctx.strokeStyle = major ? 'rgba(120, 140, 165, 0.22)' : 'rgba(120, 140, 165, 0.09)';
        ctx.beginPath();
        if (axis === 'x') {
          const sx = Math.round(this.toScreen(k * step, 0).x) + 0.5;
          ctx.moveTo(sx, 0);
          ctx.lineTo(sx, height);
        } else {
          const sy = Math.round(this.toScreen(0, k * step).y) + 0.5;
          ctx.moveTo(0, sy);
          ctx.lineTo(width, sy);
        }
        ctx.stroke();
      }
    }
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

  // Unselected glyphs first, so that a selected one shows even when it lies under another.
  drawElements() {
    const elements = elementsOf(this.effect);
    const order = [...elements.filter((e) => !this.isSelected(e)), ...elements.filter((e) => this.isSelected(e))];
    for (const element of order) {
      const place = this.glyphPlace(element);
      if (!place) continue;
      const selected = this.isSelected(element);
      drawGlyph(this.ctx, element.kind, place.x, place.y, realValue(element.item.strength),
        realValue(angleOf(element.kind, element.item) || 0), selected);
      if (selected && this.selection.length === 1) drawHandle(this.ctx, place, this.handleOf(element, place));
    }
    this.drawStackMarks(elements);
  }

  // A count beside each place where several glyphs lie on one another.
  drawStackMarks(elements) {
    const ctx = this.ctx;
    ctx.save();
    ctx.font = 'bold 11px system-ui, sans-serif';
    ctx.fillStyle = '#ffe2b8';
    const seen = new Set();
    for (const element of elements) {
      const place = this.glyphPlace(element);
      if (!place) continue;
      const stack = this.stackAt(place.x, place.y);
      const key = stack.map((e) => `${e.list}:${e.index}`).join(',');
      if (stack.length < 2 || seen.has(key)) continue;
      seen.add(key);
      ctx.fillText(`×${stack.length}`, place.x + glyphRadius() + 5, place.y - glyphRadius());
    }
    ctx.restore();
  }

  drawRubber() {
    if (!this.rubber) return;
    const { x0, y0, x1, y1 } = this.rubber;
    const ctx = this.ctx;
    ctx.save();
    ctx.fillStyle = 'rgba(95, 179, 255, 0.12)';
    ctx.strokeStyle = 'rgba(95, 179, 255, 0.9)';
    ctx.setLineDash([4, 3]);
    ctx.fillRect(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0));
    ctx.strokeRect(Math.min(x0, x1) + 0.5, Math.min(y0, y1) + 0.5, Math.abs(x1 - x0), Math.abs(y1 - y0));
    ctx.restore();
  }

  isSelected(element) {
    return this.selection.some((ref) => sameRef(ref, element));
  }

  glyphPlace(element) {
    const position = element.item.position || {};
    const point = this.toScreen(realValue(position.x), realValue(position.y));
    return Number.isFinite(point.x) && Number.isFinite(point.y) ? point : null;
  }

  handleOf(element, place) {
    return handlePoint(element.kind, place.x, place.y, realValue(element.item.strength), realValue(angleOf(element.kind, element.item) || 0));
  }

  // Every element whose glyph covers the CSS pixel (sx, sy), the topmost first.
  stackAt(sx, sy) {
    if (!this.effect) return [];
    return elementsOf(this.effect).reverse().filter((element) => {
      const place = this.glyphPlace(element);
      return place && Math.hypot(sx - place.x, sy - place.y) <= glyphRadius() + 4;
    });
  }

  // The single selected element's strength handle under (sx, sy), or null.
  handleAt(sx, sy) {
    if (!this.effect || this.selection.length !== 1) return null;
    const element = elementsOf(this.effect).find((e) => this.isSelected(e));
    const place = element && this.glyphPlace(element);
    if (!place) return null;
    const handle = this.handleOf(element, place);
    return Math.hypot(sx - handle.x, sy - handle.y) <= 8 ? { element, place } : null;
  }

  // ---- pointer input ----

  eventPoint(event) {
    const box = this.canvas.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  }

  pointerDown(event) {
    this.canvas.focus();
    const at = this.eventPoint(event);
    if (event.button === 1) {
      event.preventDefault();
      this.beginDrag(event, { part: 'pan', at, last: at, moved: false });
      return;
    }
    if (event.button !== 0) return;
    const handle = this.handleAt(at.x, at.y);
    if (handle) {
      const ref = { list: handle.element.list, index: handle.element.index };
      this.beginDrag(event, { part: 'handle', ref, kind: handle.element.kind, place: handle.place, at, started: false });
      return;
    }
    const stack = this.stackAt(at.x, at.y);
    if (stack.length === 0) {
      this.pressOnEmpty(event, at);
      return;
    }
    if (event.altKey) {
      this.intents.onSelect([this.nextInStack(stack)], false);
      return;
    }
    const refs = stack.map((e) => ({ list: e.list, index: e.index }));
    // A press on a selected element grabs it even when it lies under another; a click that
    // does not move then goes on to the next glyph of the stack. With Shift, a click adds the
    // element to the selection or takes it out, and a drag moves off the grid.
    const grabbed = refs.find((ref) => this.selection.some((s) => sameRef(s, ref))) || refs[0];
    const wasSelected = this.selection.some((s) => sameRef(s, grabbed));
    if (!wasSelected && !event.shiftKey) this.intents.onSelect([grabbed], false);
    const element = stack[refs.indexOf(grabbed)];
    const place = this.glyphPlace(element);
    this.beginDrag(event, { part: 'glyph', ref: grabbed, at, grab: { x: at.x - place.x, y: at.y - place.y },
      started: false, toggle: event.shiftKey, cycle: wasSelected && stack.length > 1 ? stack : null, starts: null });
  }

  pressOnEmpty(event, at) {
    if (this.addMode) {
      const plane = this.toPlane(at.x, at.y);
      const step = event.shiftKey ? this.gridStep() / 10 : this.gridStep();
      this.intents.onAdd(snapTo(plane.x, step), snapTo(plane.y, step));
      return;
    }
    if (event.shiftKey) {
      this.rubber = { x0: at.x, y0: at.y, x1: at.x, y1: at.y };
      this.beginDrag(event, { part: 'rubber', at });
      return;
    }
    this.beginDrag(event, { part: 'pan', at, last: at, moved: false });
  }

  beginDrag(event, drag) {
    this.canvas.setPointerCapture(event.pointerId);
    this.drag = drag;
  }

  // The element after the selected one in a stack, topmost first, wrapping round.
  nextInStack(stack) {
    const current = stack.findIndex((e) => this.isSelected(e));
    const next = stack[(current + 1) % stack.length];
    return { list: next.list, index: next.index };
  }

  pointerMove(event) {
    const drag = this.drag;
    if (!drag) return;
    const at = this.eventPoint(event);
    const far = Math.hypot(at.x - drag.at.x, at.y - drag.at.y) >= CLICK_SLOP;
    if (drag.part === 'pan') {
      if (!drag.moved && !far) return;
      drag.moved = true;
      this.panBy(at.x - drag.last.x, at.y - drag.last.y);
      drag.last = at;
      return;
    }
    if (drag.part === 'rubber') {
      Object.assign(this.rubber, { x1: at.x, y1: at.y });
      this.draw();
      return;
    }
    if (!drag.started) {
      if (!far) return;
      drag.started = true;
      if (!this.selection.some((s) => sameRef(s, drag.ref))) this.intents.onSelect([drag.ref], false);
      this.intents.onMoveStart();
    }
    if (drag.part === 'glyph') this.moveSelection(drag, at, event.shiftKey);
    else this.moveHandle(drag, at);
  }

  // Moves every selected element with the grabbed one, whose place snaps to the grid unless
  // Shift is held; the others keep their offsets from it.
  moveSelection(drag, at, free) {
    if (!drag.starts) {
      drag.starts = elementsOf(this.effect).filter((e) => this.isSelected(e)).map((e) => ({
        ref: { list: e.list, index: e.index },
        x: realValue(e.item.position.x),
        y: realValue(e.item.position.y),
      }));
    }
    const step = free ? this.gridStep() / 10 : this.gridStep();
    const plane = this.toPlane(at.x - drag.grab.x, at.y - drag.grab.y);
    const grabbed = drag.starts.find((s) => sameRef(s.ref, drag.ref));
    if (!grabbed) return;
    const dx = snapTo(plane.x, step) - grabbed.x;
    const dy = snapTo(plane.y, step) - grabbed.y;
    const fine = step / 1000;
    this.intents.onMove(drag.starts.map((s) => ({ ref: s.ref, x: snapTo(s.x + dx, fine), y: snapTo(s.y + dy, fine) })));
  }

  moveHandle(drag, at) {
    const dx = at.x - drag.place.x;
    const dy = at.y - drag.place.y;
    const size = roundStrength(strengthAt(Math.hypot(dx, dy)));
    if (angleField(drag.kind)) {
      this.intents.onStrength(drag.ref, size, roundAngle(Math.atan2(-dy, dx)));
    } else {
      this.intents.onStrength(drag.ref, dx < 0 ? -size : size, null);
    }
  }

  pointerUp(event) {
    const drag = this.drag;
    if (!drag) return;
    if (this.canvas.hasPointerCapture(event.pointerId)) this.canvas.releasePointerCapture(event.pointerId);
    this.drag = null;
    if (drag.part === 'pan') {
      if (!drag.moved && event.button === 0) this.intents.onSelect([], false);
      if (drag.moved) this.intents.onView();
    } else if (drag.part === 'rubber') {
      this.finishRubber();
    } else if (drag.started) {
      this.intents.onDragEnd();
    } else if (drag.toggle) {
      this.intents.onSelect([drag.ref], true);
    } else if (drag.cycle) {
      this.intents.onSelect([this.nextInStack(drag.cycle)], false);
    }
  }

  finishRubber() {
    const { x0, y0, x1, y1 } = this.rubber;
    this.rubber = null;
    const inside = elementsOf(this.effect).filter((element) => {
      const place = this.glyphPlace(element);
      return place && place.x >= Math.min(x0, x1) && place.x <= Math.max(x0, x1)
        && place.y >= Math.min(y0, y1) && place.y <= Math.max(y0, y1);
    }).map((e) => ({ list: e.list, index: e.index }));
    this.draw();
    this.intents.onSelect(inside, true);
  }

  wheel(event) {
    event.preventDefault();
    const at = this.eventPoint(event);
    // A pinch arrives as a wheel event with the Ctrl key, in smaller steps.
    const rate = event.ctrlKey ? 0.01 : 0.0015;
    const pixels = event.deltaMode === 1 ? event.deltaY * 16 : event.deltaY;
    this.zoomAbout(at.x, at.y, Math.exp(-pixels * rate));
  }
}

function roundStrength(value) {
  return value === 0 ? 0 : Number(value.toPrecision(3));
}

function roundAngle(value) {
  return Math.round(value * 1000) / 1000;
}
