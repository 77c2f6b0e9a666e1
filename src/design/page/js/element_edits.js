// Edits of several elements at once, each on a draft of the effect (a copy the page then sends),
// and the elements' form on the clipboard, so that they move between designs.
import { clone, elementAt, elementsOf, moveElement, realValue } from './effect_model.js';
import { snapTo } from './grid.js';
import { jsonText } from './json_text.js';
import { kinds, kindOf } from './kinds.js';

// What the clipboard holds when elements are copied.
const CLIPBOARD_TYPE = 'flowtab-elements';

// `refs` ordered last index first, so that removing them one by one keeps the others' places.
function descending(refs) {
  return [...refs].sort((a, b) => (b.list - a.list) || (b.index - a.index));
}

export function removeElements(draft, refs) {
  for (const ref of descending(refs)) draft.elementLists[ref.list].items.splice(ref.index, 1);
}

function moveItemBy(item, dx, dy, fine) {
  moveElement(item, snapTo(realValue(item.position.x) + dx, fine), snapTo(realValue(item.position.y) + dy, fine));
}

// Moves the elements by (dx, dy), each coordinate rounded to multiples of `fine`.
export function moveElementsBy(draft, refs, dx, dy, fine) {
  for (const ref of refs) moveItemBy(elementAt(draft, ref).item, dx, dy, fine);
}

// Copies of elements ({kind, item}) without their derived constants, which the server recomputes.
export function copiesOf(effect, refs) {
  return refs.map((ref) => {
    const found = elementAt(effect, ref);
    const item = clone(found.item);
    delete item.derived;
    return { kind: found.kind, item };
  });
}

// Adds `copies` to the first list of each one's kind, moved by (dx, dy); returns their references
// (none for a kind that no list holds).
export function insertCopies(draft, copies, dx, dy, fine) {
  const added = [];
  for (const copy of copies) {
    const list = draft.elementLists.findIndex((entry) => entry.kind === copy.kind);
    if (list < 0) continue;
    const item = clone(copy.item);
    if (item.position) moveItemBy(item, dx, dy, fine);
    draft.elementLists[list].items.push(item);
    added.push({ list, index: draft.elementLists[list].items.length - 1 });
  }
  return added;
}

// Whether any copy would land exactly on an element of its kind in `effect`.
export function coversAny(effect, copies) {
  return copies.some((copy) => elementsOf(effect).some((e) => e.kind === copy.kind
    && jsonText(e.item.position) === jsonText(copy.item.position)));
}

// Moves one element to the first list of `kind`; returns its new reference, or null when no list
// holds that kind. It loses the own fields of other kinds and takes those of its new kind.
export function moveToKind(draft, ref, kind) {
  const list = draft.elementLists.findIndex((entry) => entry.kind === kind);
  if (list < 0) return null;
  const [item] = draft.elementLists[ref.list].items.splice(ref.index, 1);
  delete item.derived;
  const target = kindOf(kind);
  const own = target ? target.fields : [];
  for (const other of kinds()) {
    for (const name of other.fields) if (!own.includes(name)) delete item[name];
  }
  for (const name of own) if (item[name] === undefined) item[name] = target.newItem[name];
  draft.elementLists[list].items.push(item);
  return { list, index: draft.elementLists[list].items.length - 1 };
}

export function clipboardText(copies) {
  return JSON.stringify({ type: CLIPBOARD_TYPE, elements: copies }, null, 2);
}

// The copies in clipboard text, or null when the text holds none.
export function readClipboard(text) {
  let parsed = null;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    return null;
  }
  if (!parsed || parsed.type !== CLIPBOARD_TYPE || !Array.isArray(parsed.elements)) return null;
  const copies = parsed.elements.filter((e) => e && Number.isInteger(e.kind) && e.item && typeof e.item === 'object');
  return copies.length > 0 ? copies : null;
}
