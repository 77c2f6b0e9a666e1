// A form over one section of the effect's JSON form: a row per field, nested objects as groups,
// the derived constants read-only. A changed field reports its key path and the value typed;
// warnings and server errors appear beside the field they are about.
import { INTEGRATOR_NAMES, getPath } from './effect_model.js';

const TEXT_KEYS = new Set(['author', 'description', 'settings', 'extraInfo']);
const INTEGER_KEYS = new Set(['version', 'lineCount', 'integratorKind', 'maxTracePoints', 'auxInt1', 'auxInt2',
  'auxInt3', 'auxInt4', 'auxFlag', 'accuracy', 'steps', 'kind']);
const LABELS = {
  version: 'version', lineCount: 'line count', integratorKind: 'trace integrator', maxTracePoints: 'trace points',
  timeStep: 'time step', tolerance: 'tolerance', traceBounds: 'trace bounds', domain: 'table rectangle',
  accuracy: 'table integrator', steps: 'steps per cell', strength: 'strength', angle: 'angle (radians)',
  position: 'position', modulated: 'modulated', modulation: 'envelope', derived: 'derived (read-only)',
  extraInfo: 'extra info',
};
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

export class Inspector {
  // `onField(path, value)` is called when a field is changed.
  constructor(container, onField) {
    this.container = container;
    this.onField = onField;
    this.signature = '';
    this.inputs = new Map();
    this.hints = new Map();
    this.messages = new Map();
  }

  // Shows the fields of getPath(effect, basePath) ("" for the whole effect), leaving out the
  // keys in `skip`, with `warnings` and `errors` (key path -> text) beside their fields. The
  // field being typed in keeps its text.
  update(effect, basePath, skip, warnings, errors) {
    const object = basePath ? getPath(effect, basePath) : effect;
    const fields = [];
    collect(object, basePath, skip, fields);
    const signature = fields.map((field) => field.path).join('|');
    if (signature !== this.signature) {
      this.signature = signature;
      this.build(object, basePath, skip);
    }
    this.setMessages(warnings, errors);
    for (const [path, input] of this.inputs) {
      const value = getPath(effect, path);
      this.updateHint(path, value);
      if (document.activeElement === input) continue;
      if (input.type === 'checkbox') input.checked = value !== 0 && value !== undefined;
      else input.value = value === undefined ? '' : shownValue(value);
    }
  }

  build(object, basePath, skip) {
    this.container.replaceChildren();
    this.inputs = new Map();
    this.hints = new Map();
    this.messages = new Map();
    this.addRows(this.container, object, basePath, skip);
  }

  addRows(parent, object, basePath, skip) {
    for (const [key, value] of Object.entries(object)) {
      if (skip.includes(key)) continue;
      const path = basePath ? `${basePath}.${key}` : key;
      if (value !== null && typeof value === 'object' && !Array.isArray(value)) {
        const group = document.createElement('fieldset');
        const legend = document.createElement('legend');
        legend.textContent = LABELS[key] || key;
        group.append(legend);
        this.addRows(group, value, path, []);
        parent.append(group);
      } else if (!Array.isArray(value)) {
        this.addRow(parent, key, path, value);
      }
    }
  }

  addRow(parent, key, path, value) {
    const label = document.createElement('label');
    label.textContent = LABELS[key] || key;
    const cell = document.createElement('div');
    cell.className = 'value';
    const input = this.makeInput(key, path, value);
    input.id = 'field-' + path.replace(/[^A-Za-z0-9]+/g, '-');
    label.htmlFor = input.id;
    cell.append(input);
    if (key === 'integratorKind' || key === 'accuracy') {
      const hint = document.createElement('span');
      hint.className = 'hint';
      cell.append(hint);
      this.hints.set(path, hint);
    }
    const message = document.createElement('span');
    message.className = 'field-message';
    message.dataset.messageFor = path;
    cell.append(message);
    this.messages.set(path, message);
    parent.append(label, cell);
    this.inputs.set(path, input);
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

  updateHint(path, value) {
    const hint = this.hints.get(path);
    if (hint) hint.textContent = INTEGRATOR_NAMES[value] || 'no integrator';
  }

  // Errors win over warnings.
  setMessages(warnings, errors) {
    for (const [path, message] of this.messages) {
      const input = this.inputs.get(path);
      const error = errors.get(path);
      const warning = warnings.get(path);
      message.textContent = error || warning || '';
      message.className = 'field-message' + (error ? ' error' : warning ? ' warning' : '');
      input.classList.toggle('error', Boolean(error));
      input.classList.toggle('warning', !error && Boolean(warning));
    }
  }

  // Whether a key path has a row here.
  has(path) {
    return this.inputs.has(path);
  }
}

function collect(object, basePath, skip, fields) {
  if (!object) return;
  for (const [key, value] of Object.entries(object)) {
    if (skip.includes(key)) continue;
    const path = basePath ? `${basePath}.${key}` : key;
    if (value !== null && typeof value === 'object' && !Array.isArray(value)) collect(value, path, [], fields);
    else if (!Array.isArray(value)) fields.push({ path });
  }
}
