// The names of edits in the history: "move vortex 1", "strength of source 2: 100 → 400",
// "steps per cell: 5 → 3".
import { elementAt, getPath } from './effect_model.js';
import { elementName } from './element_list.js';
import { labelOf } from './field_labels.js';

export function refName(effect, ref) {
  const found = elementAt(effect, ref);
  return found ? elementName(found.kind, found.index) : 'element';
}

export function selectionName(effect, refs) {
  return refs.length === 1 ? refName(effect, refs[0]) : `${refs.length} elements`;
}

function shortValue(value) {
  if (value === undefined || value === null) return '—';
  const text = typeof value === 'number' ? String(Number(value.toPrecision(6))) : String(value);
  return text.length > 18 ? `${text.slice(0, 16)}…` : text;
}

// A value's change, `before` to `after`.
export function changeName(before, after) {
  return `${shortValue(before)} → ${shortValue(after)}`;
}

// The name of typing `value` into the field at key path `path` of `effect`.
export function fieldName(effect, path, value) {
  const match = /^elementLists\[(\d+)\]\.items\[(\d+)\]\.(.+)$/.exec(path);
  const label = labelOf(path.slice(path.lastIndexOf('.') + 1)).toLowerCase();
  const change = changeName(getPath(effect, path), value);
  if (!match) return `${label}: ${change}`;
  return `${label} of ${refName(effect, { list: Number(match[1]), index: Number(match[2]) })}: ${change}`;
}
