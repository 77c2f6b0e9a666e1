// The element kinds as the server lists them (GET /api/kinds): each kind's code, what the page
// calls it, how its glyph is drawn, its own fields and the item a new element starts as. The
// page names no kind itself; it learns them once, before anything else is shown.

let known = [];

export function setKinds(list) {
  known = Array.isArray(list) ? list : [];
}

export function kinds() {
  return known;
}

// The kind of code `code`, or null for a code the server does not list.
export function kindOf(code) {
  return known.find((kind) => kind.code === code) || null;
}

// What the page calls an element of the kind ("uniform flow"), or undefined.
export function kindLabel(code) {
  const kind = kindOf(code);
  return kind ? kind.label : undefined;
}

// The name of the kind's angle field, whose value turns its glyph and its handle, or null.
export function angleField(code) {
  const kind = kindOf(code);
  return kind ? kind.angleField : null;
}

// The value of an item's angle field (undefined for a kind without one).
export function angleOf(code, item) {
  const field = angleField(code);
  return field ? item[field] : undefined;
}

// False for a kind that acts the same everywhere (around which no streamlines start).
export function isLocal(code) {
  const kind = kindOf(code);
  return !kind || kind.local !== false;
}
