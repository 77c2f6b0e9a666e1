// A form over one section of the effect's JSON form: a labelled row per field (its raw key path
// small beside the label, its help line from the schema below), nested objects as groups, the
// derived constants read-only, a menu beside every coded value, and the envelope's terms
// folded under their switches. A changed field reports its key path and the value typed;
// warnings, server errors and values not applied appear beside the field they are about.
import { getPath } from './effect_model.js';
import { codesOf, labelOf, schemaNode, termOf, unitOf } from './field_labels.js';

const TEXT_KEYS = new Set(['author', 'description', 'settings', 'extraInfo']);
const INTEGER_KEYS = new Set(['version', 'lineCount', 'integratorKind', 'maxTracePoints', 'auxInt1', 'auxInt2',
  'auxInt3', 'auxInt4', 'auxFlag', 'accuracy', 'steps', 'kind']);
// Coded values whose codes another key's description lists.
const CODES_LIKE = { accuracy: 'integratorKind' };
const NON_FINITE_WORDS = /^(-?inf|-?nan|nan:0x[0-9a-fA-F]{16})$/;
const NUMBER = /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;

function isFlag(key) {
  return key === 'modulated' || /^use[A-Z]/.test(key);
}

function lastKey(path) {
  return path.slice(path.lastIndexOf('.') + 1);
}

// The JSON value for the text typed into a field: a number when it reads as one, the words for
// non-finite reals as they are, anything else as typed (the server then names what is wrong with it).
export function typedValue(path, text) {
  const key = lastKey(path);
  if (TEXT_KEYS.has(key)) return text;
  const trimmed = text.trim();
  if (NON_FINITE_WORDS.test(trimmed)) return trimmed;
  if (NUMBER.test(trimmed)) {
    const value = Number(trimmed);
    return INTEGER_KEYS.has(key) && Object.is(value, -0) ? 0 : value;
  }
  return text;
}

function shownValue(value) {
  if (typeof value === 'number') return Object.is(value, -0) ? '-0' : String(value);
  return String(value);
}

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

export class Inspector {
  // `onField(path, value)` is called when a field is changed.
  constructor(container, onField) {
    this.container = container;
    this.onField = onField;
    this.signature = '';
    this.schema = null;
    this.inputs = new Map();
    this.menus = new Map();
    this.messages = new Map();
    this.terms = new Map();
    this.curveSlot = null;
  }

  setSchema(schema) {
    this.schema = schema;
    this.signature = '';
  }

  // Shows the fields of getPath(effect, basePath) ("" for the whole effect), leaving out the
  // keys in `skip`, with `warnings` and `errors` (key path -> text) beside their fields and
  // `pending` (key path -> text typed but not applied) in place of their values. The field
  // being typed in keeps its text.
  update(effect, basePath, skip, warnings, errors, pending = new Map()) {
    const object = basePath ? getPath(effect, basePath) : effect;
    const fields = [];
    collect(object, basePath, skip, fields);
    const signature = fields.map((field) => field.path).join('|') + (this.schema ? '+' : '');
    if (signature !== this.signature) {
      this.signature = signature;
      this.build(effect, object, basePath, skip);
    }
    this.setMessages(warnings, errors, pending);
    for (const [path, input] of this.inputs) {
      const value = getPath(effect, path);
      const menu = this.menus.get(path);
      if (menu) menu.value = menu.querySelector(`option[value="${value}"]`) ? String(value) : '';
      if (document.activeElement === input) continue;
      if (input.type === 'checkbox') input.checked = value !== 0 && value !== undefined;
      else if (pending.has(path)) input.value = pending.get(path);
      else input.value = value === undefined ? '' : shownValue(value);
    }
    for (const [path, fold] of this.terms) {
      const on = getPath(effect, path) !== 0;
      fold.classList.toggle('off', !on);
      fold.dataset.on = String(on);
    }
  }

  // Where the envelope curve goes: the top of the envelope group, when there is one.
  curvePlace() { return this.curveSlot; }

  build(effect, object, basePath, skip) {
    this.container.replaceChildren();
    this.inputs = new Map();
    this.menus = new Map();
    this.messages = new Map();
    this.terms = new Map();
    this.curveSlot = null;
    this.effect = effect;
    this.basePath = basePath;
    this.addRows(this.container, object, basePath, skip);
  }

  addRows(parent, object, basePath, skip) {
    if (!object) return;
    const isEnvelope = lastKey(basePath) === 'modulation';
    if (isEnvelope) {
      this.curveSlot = element('div', 'curve-slot');
      parent.append(this.curveSlot);
    }
    const folds = new Map();
    for (const [key, value] of Object.entries(object)) {
      if (skip.includes(key)) continue;
      const path = basePath ? `${basePath}.${key}` : key;
      let target = parent;
      if (isEnvelope && termOf(key)) target = this.termFold(parent, folds, termOf(key), basePath);
      if (value !== null && typeof value === 'object' && !Array.isArray(value)) {
        const group = element('fieldset');
        const legend = element('legend', '', labelOf(key));
        legend.append(element('code', 'key', key));
        group.append(legend);
        const help = this.helpOf(path);
        if (help) group.append(element('div', 'help group-help', help));
        this.addRows(group, value, path, []);
        target.append(group);
      } else if (!Array.isArray(value)) {
        this.addRow(target, key, path, value);
      }
    }
  }

  // The fold of one envelope term: its switch's row first, its other fields greyed while off.
  termFold(parent, folds, term, basePath) {
    if (!folds.has(term)) {
      const fold = element('div', 'term');
      fold.dataset.term = term;
      parent.append(fold);
      folds.set(term, fold);
      this.terms.set(`${basePath}.use${term[0].toUpperCase()}${term.slice(1)}`, fold);
    }
    return folds.get(term);
  }

  helpOf(path) {
    const node = schemaNode(this.schema, this.effect, path);
    return node && node.description ? node.description : '';
  }

  codesFor(path) {
    const key = lastKey(path);
    const source = CODES_LIKE[key] ? CODES_LIKE[key] : path;
    return codesOf(this.helpOf(source));
  }

  addRow(parent, key, path, value) {
    const label = element('label', isFlag(key) && termOf(key) ? 'switch' : '');
    label.append(element('span', 'name', labelOf(key)));
    const raw = element('code', 'key', basePath(path, this.basePath));
    raw.title = path;
    label.append(raw);
    const cell = element('div', 'value');
    const input = this.makeInput(key, path, value);
    input.id = 'field-' + path.replace(/[^A-Za-z0-9]+/g, '-');
    label.htmlFor = input.id;
    const line = element('div', 'line');
    line.append(input);
    const unit = unitOf(key);
    if (unit) line.append(element('span', 'unit', unit));
    const codes = this.codesFor(path);
    if (codes.length > 0) line.append(this.makeMenu(path, codes, input));
    cell.append(line);
    const help = this.helpOf(path);
    if (help) cell.append(Object.assign(element('span', 'help', help), { title: help }));
    const message = element('span', 'field-message');
    message.dataset.messageFor = path;
    cell.append(message);
    this.messages.set(path, message);
    parent.append(label, cell);
    this.inputs.set(path, input);
  }

  makeMenu(path, codes, input) {
    const menu = element('select', 'codes');
    menu.dataset.menuFor = path;
    this.menus.set(path, menu);
    menu.append(new Option('(not a code)', ''));
    for (const [code, name] of codes) menu.append(new Option(`${code} ${name}`, String(code)));
    menu.addEventListener('change', () => {
      if (menu.value === '') return;
      input.value = menu.value;
      this.onField(path, Number(menu.value));
    });
    return menu;
  }

  makeInput(key, path, value) {
    const readOnly = path.includes('.derived.');
    let input;
    if (isFlag(key)) {
      input = document.createElement('input');
      input.type = 'checkbox';
      input.addEventListener('change', () => this.onField(path, input.checked ? 1 : 0));
    } else if (TEXT_KEYS.has(key)) {
      input = document.createElement('textarea');
      input.addEventListener('change', () => this.onField(path, input.value));
    } else {
      input = document.createElement('input');
      input.type = 'text';
      input.spellcheck = false;
      input.addEventListener('change', () => this.onField(path, typedValue(path, input.value)));
      input.addEventListener('keydown', (event) => { if (event.key === 'Enter') input.blur(); });
    }
    input.dataset.path = path;
    if (readOnly) {
      input.readOnly = true;
      input.disabled = input.type === 'checkbox';
      input.classList.add('readonly');
    }
    return input;
  }

  // Errors win over warnings; a value not applied is an error that says so.
  setMessages(warnings, errors, pending) {
    for (const [path, message] of this.messages) {
      const input = this.inputs.get(path);
      const error = errors.get(path);
      const warning = warnings.get(path);
      const shown = error && pending.has(path) ? `not applied: ${error}` : error;
      message.textContent = shown || warning || '';
      message.className = 'field-message' + (error ? ' error' : warning ? ' warning' : '');
      input.classList.toggle('error', Boolean(error));
      input.classList.toggle('warning', !error && Boolean(warning));
    }
  }

  // Whether a key path has a row here.
  has(path) {
    return this.inputs.has(path);
  }

  input(path) {
    return this.inputs.get(path) || null;
  }
}

// `path` relative to the section's `base` ("modulation.useCosine" in an element's section).
function basePath(path, base) {
  return base && path.startsWith(`${base}.`) ? path.slice(base.length + 1) : path;
}

function collect(object, base, skip, fields) {
  if (!object) return;
  for (const [key, value] of Object.entries(object)) {
    if (skip.includes(key)) continue;
    const path = base ? `${base}.${key}` : key;
    if (value !== null && typeof value === 'object' && !Array.isArray(value)) collect(value, path, [], fields);
    else if (!Array.isArray(value)) fields.push({ path });
  }
}

