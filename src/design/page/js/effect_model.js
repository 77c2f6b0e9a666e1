// Reading and editing an effect in its JSON form (as pfdtool dump writes it).
import { kindOf } from './kinds.js';

// A double as the JSON form writes it: a number, or "inf", "-inf", "nan", "-nan", "nan:0x...".
export function realValue(value) {
  if (typeof value === 'number') return value;
  if (value === 'inf') return Infinity;
  if (value === '-inf') return -Infinity;
  return NaN;
}

export function clone(effect) {
  return structuredClone(effect);
}

// Every element: { list, index, kind, item } with `list` the list's position 0 to 3.
export function elementsOf(effect) {
  const found = [];
  (effect.elementLists || []).forEach((list, listIndex) => {
    (list.items || []).forEach((item, index) => found.push({ list: listIndex, index, kind: list.kind, item }));
  });
  return found;
}

export function elementAt(effect, ref) {
  if (!ref) return null;
  const list = (effect.elementLists || [])[ref.list];
  if (!list || !list.items || !list.items[ref.index]) return null;
  return { list: ref.list, index: ref.index, kind: list.kind, item: list.items[ref.index] };
}

export function elementPath(ref) {
  return `elementLists[${ref.list}].items[${ref.index}]`;
}

// Adds an element of `kind` at (x, y) to the first list of that kind; returns its reference,
// or null when no list holds that kind.
export function addElement(effect, kind, x, y) {
  const list = (effect.elementLists || []).findIndex((entry) => entry.kind === kind);
  if (list < 0) return null;
  const entry = effect.elementLists[list];
  entry.items = entry.items || [];
  const known = kindOf(kind);
  const item = Object.assign({ position: { x, y } }, known ? structuredClone(known.newItem) : {});
  entry.items.push(item);
  return { list, index: entry.items.length - 1 };
}

const CENTRES = ['cosineCentre', 'logCentre', 'expCentre', 'linearCentre', 'powerCentre'];

// Moves an element to (x, y); its envelope's centres move with it, keeping their offsets.
export function moveElement(item, x, y) {
  const dx = x - realValue(item.position.x);
  const dy = y - realValue(item.position.y);
  item.position = { x, y };
  if (!item.modulation) return;
  for (const name of CENTRES) {
    const centre = item.modulation[name];
    if (centre && typeof centre.x === 'number' && typeof centre.y === 'number') {
      item.modulation[name] = { x: centre.x + dx, y: centre.y + dy };
    }
  }
}

// The value under a key path such as "elementLists[3].items[0].modulation.useCosine".
export function getPath(root, path) {
  let node = root;
  for (const key of splitPath(path)) {
    if (node === null || node === undefined) return undefined;
    node = node[key];
  }
  return node;
}

export function setPath(root, path, value) {
  const keys = splitPath(path);
  let node = root;
  for (const key of keys.slice(0, -1)) {
    if (node[key] === undefined || node[key] === null) node[key] = {};
    node = node[key];
  }
  node[keys[keys.length - 1]] = value;
}

// The keys of a key path, array indices as numbers: "a.b[2].c" gives ["a", "b", 2, "c"].
export function splitPath(path) {
  const keys = [];
  for (const part of path.split('.')) {
    const match = /^([^[\]]+)((?:\[\d+\])*)$/.exec(part);
    if (!match) {
      keys.push(part);
      continue;
    }
    keys.push(match[1]);
    for (const index of match[2].matchAll(/\[(\d+)\]/g)) keys.push(Number(index[1]));
  }
  return keys;
}

// The rectangle the page shows: the table rectangle and the trace bounds together.
export function viewBounds(effect) {
  const rects = [effect.domain, effect.traceBounds].filter(Boolean);
  const sides = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
  for (const rect of rects) {
    for (const side of ['minX', 'minY']) sides[side] = Math.min(sides[side], finiteOr(rect[side], Infinity));
    for (const side of ['maxX', 'maxY']) sides[side] = Math.max(sides[side], finiteOr(rect[side], -Infinity));
  }
  if (!(sides.maxX > sides.minX)) Object.assign(sides, { minX: 0, maxX: 640 });
  if (!(sides.maxY > sides.minY)) Object.assign(sides, { minY: 0, maxY: 480 });
  return sides;
}

function finiteOr(value, otherwise) {
  const real = realValue(value);
  return Number.isFinite(real) ? real : otherwise;
}
