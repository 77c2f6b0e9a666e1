// The glyph of each element kind, drawn at a canvas point in its kind's shape and colour (as
// the server lists them), and its strength handle.
import { angleField, kindOf } from './kinds.js';

const GLYPH_RADIUS = 11;

// The handle's distance from the glyph in canvas pixels grows with the logarithm of the
// strength, so that both small and large strengths can be set by dragging.
const HANDLE_BASE = 16;
const HANDLE_SCALE = 12;
const HANDLE_UNIT = 4;

export function handleDistance(strength) {
  const size = Math.abs(strength);
  return HANDLE_BASE + HANDLE_SCALE * Math.log1p((Number.isFinite(size) ? size : 0) / HANDLE_UNIT);
}

export function strengthAt(distance) {
  if (distance <= HANDLE_BASE) return 0;
  return HANDLE_UNIT * Math.expm1((distance - HANDLE_BASE) / HANDLE_SCALE);
}

// Where the strength handle of an element drawn at (x, y) sits: along the angle for a kind
// with an angle field, else to the right for a positive strength and to the left for a
// negative one.
export function handlePoint(kind, x, y, strength, angle) {
  const distance = handleDistance(strength);
  if (angleField(kind)) {
    const direction = strength < 0 ? angle + Math.PI : angle;
    return { x: x + Math.cos(direction) * distance, y: y - Math.sin(direction) * distance };
  }
  return { x: x + (strength < 0 ? -distance : distance), y };
}

export function glyphRadius() {
  return GLYPH_RADIUS;
}

function arrowHead(ctx, x, y, direction, size) {
  ctx.beginPath();
  ctx.moveTo(x, y);
  ctx.lineTo(x - size * Math.cos(direction - 0.45), y - size * Math.sin(direction - 0.45));
  ctx.lineTo(x - size * Math.cos(direction + 0.45), y - size * Math.sin(direction + 0.45));
  ctx.closePath();
  ctx.fill();
}

function arrowGlyph(ctx, x, y, strength, angle) {
  const direction = -(strength < 0 ? angle + Math.PI : angle);
  const dx = Math.cos(direction) * GLYPH_RADIUS;
  const dy = Math.sin(direction) * GLYPH_RADIUS;
  ctx.beginPath();
  ctx.moveTo(x - dx, y - dy);
  ctx.lineTo(x + dx, y + dy);
  ctx.stroke();
  arrowHead(ctx, x + dx, y + dy, direction, 7);
}

function raysGlyph(ctx, x, y, strength) {
  ctx.beginPath();
  ctx.arc(x, y, GLYPH_RADIUS * 0.55, 0, 2 * Math.PI);
  ctx.stroke();
  for (let k = 0; k < 4; k += 1) {
    const direction = k * Math.PI / 2 + Math.PI / 4;
    const inner = GLYPH_RADIUS * 0.7;
    const outer = GLYPH_RADIUS * 1.25;
    const [from, to] = strength < 0 ? [outer, inner] : [inner, outer];
    ctx.beginPath();
    ctx.moveTo(x + Math.cos(direction) * from, y + Math.sin(direction) * from);
    ctx.lineTo(x + Math.cos(direction) * to, y + Math.sin(direction) * to);
    ctx.stroke();
    arrowHead(ctx, x + Math.cos(direction) * to, y + Math.sin(direction) * to,
      strength < 0 ? direction + Math.PI : direction, 5);
  }
}

function lobesGlyph(ctx, x, y, strength) {
  const side = strength < 0 ? -1 : 1;
  for (const sign of [-1, 1]) {
    ctx.beginPath();
    ctx.arc(x + sign * GLYPH_RADIUS * 0.45, y, GLYPH_RADIUS * 0.45, 0, 2 * Math.PI);
    if (sign === side) ctx.fill(); else ctx.stroke();
  }
}

// A positive strength turns clockwise on the screen (a vortex's x velocity is strength/2pi
// times dy / r^2, so above its centre the flow runs towards +x).
function turnGlyph(ctx, x, y, strength) {
  const clockwise = strength >= 0;
  ctx.beginPath();
  ctx.arc(x, y, GLYPH_RADIUS * 0.8, 0.3, 2 * Math.PI - 0.3);
  ctx.stroke();
  const end = clockwise ? 2 * Math.PI - 0.3 : 0.3;
  const ex = x + Math.cos(end) * GLYPH_RADIUS * 0.8;
  const ey = y + Math.sin(end) * GLYPH_RADIUS * 0.8;
  arrowHead(ctx, ex, ey, clockwise ? end + Math.PI / 2 : end - Math.PI / 2, 6);
  ctx.beginPath();
  ctx.arc(x, y, 2, 0, 2 * Math.PI);
  ctx.fill();
}

const SHAPES = { arrow: arrowGlyph, rays: raysGlyph, lobes: lobesGlyph, turn: turnGlyph };

// Draws the glyph of an element of kind code `kind` at canvas point (x, y).
export function drawGlyph(ctx, kind, x, y, strength, angle, selected) {
  ctx.save();
  const known = kindOf(kind);
  const colour = known ? known.colour : '#ffffff';
  ctx.strokeStyle = colour;
  ctx.fillStyle = colour;
  ctx.lineWidth = 2;
  ctx.beginPath();
  ctx.arc(x, y, GLYPH_RADIUS + 4, 0, 2 * Math.PI);
  ctx.fillStyle = selected ? 'rgba(95, 179, 255, 0.35)' : 'rgba(10, 12, 16, 0.55)';
  ctx.fill();
  if (selected) {
    ctx.strokeStyle = '#ffffff';
    ctx.stroke();
    ctx.strokeStyle = colour;
  }
  ctx.fillStyle = colour;
  ((known && SHAPES[known.shape]) || raysGlyph)(ctx, x, y, strength, angle);
  ctx.restore();
}

export function drawHandle(ctx, from, to) {
  ctx.save();
  ctx.strokeStyle = 'rgba(255, 255, 255, 0.7)';
  ctx.setLineDash([3, 3]);
  ctx.beginPath();
  ctx.moveTo(from.x, from.y);
  ctx.lineTo(to.x, to.y);
  ctx.stroke();
  ctx.setLineDash([]);
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(to.x - 4.5, to.y - 4.5, 9, 9);
  ctx.restore();
}
