// The element list panel: every element by list and index with its kind's glyph and a line
// of position and strength; a click selects it (Shift+click adds it), and the selection in the
// field is highlighted here.
import { elementsOf, realValue } from './effect_model.js';
import { angleOf, kindLabel } from './kinds.js';
import { drawGlyph } from './glyphs.js';

const GLYPH_SIZE = 26;

function number(value) {
  const real = realValue(value);
  return Number.isFinite(real) ? String(Number(real.toPrecision(6))) : String(value);
}

// "vortex 1", the element's name in lists, history steps and titles.
export function elementName(kind, index) {
  return `${kindLabel(kind) || 'element'} ${index + 1}`;
}

export class ElementList {
  // `onPick(ref, additive)` is called when a row is clicked.
  constructor(container, onPick) {
    this.container = container;
    this.onPick = onPick;
    this.signature = '';
  }

  update(effect, selection) {
    const signature = JSON.stringify([selection, elementsOf(effect).map((e) => [e.kind, e.item.position, e.item.strength, angleOf(e.kind, e.item), e.item.modulated])]);
    if (signature === this.signature) return;
    this.signature = signature;
    const rows = elementsOf(effect).map((element) => this.row(element, selection));
    if (rows.length === 0) rows.push(Object.assign(document.createElement('li'), { className: 'empty', textContent: 'No elements yet: choose a kind above and click in the field.' }));
    this.container.replaceChildren(...rows);
  }

  row(element, selection) {
    const { list, index, kind, item } = element;
    const row = document.createElement('li');
    row.dataset.list = String(list);
    row.dataset.index = String(index);
    row.classList.toggle('selected', selection.some((ref) => ref.list === list && ref.index === index));
    const glyph = document.createElement('canvas');
    const ratio = window.devicePixelRatio || 1;
    glyph.width = glyph.height = GLYPH_SIZE * ratio;
    const ctx = glyph.getContext('2d');
    ctx.scale(ratio, ratio);
    drawGlyph(ctx, kind, GLYPH_SIZE / 2, GLYPH_SIZE / 2, realValue(item.strength), realValue(angleOf(kind, item) || 0), false);
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = elementName(kind, index);
    const where = document.createElement('span');
    where.className = 'summary';
    const position = item.position || {};
    where.textContent = `list ${list + 1} · (${number(position.x)}, ${number(position.y)}) · strength ${number(item.strength)}`
      + (item.modulated ? ' · envelope' : '');
    row.append(glyph, name, where);
    row.title = `elementLists[${list}].items[${index}]`;
    row.addEventListener('click', (event) => this.onPick({ list, index }, event.shiftKey));
    return row;
  }
}
