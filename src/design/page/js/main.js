// The design page: keeps the effect in step with the server, turns pointer, keyboard and form
// input into edits, and redraws the field, the streamlines, the preview and the inspector.
import { api } from './api.js';
import { addElement, clone, elementAt, elementPath, elementsOf, moveElement, realValue, removeElement,
  setPath, KIND_NAMES } from './effect_model.js';
import { FieldView } from './field_view.js';
import { History } from './history.js';
import { Inspector } from './inspector.js';
import { LiveView } from './live_view.js';
import { Preview } from './preview.js';
import { drawEnvelope } from './envelope_view.js';
import { displacementImage, readTable } from './table_view.js';
import { effectWarnings } from './warnings.js';

const $ = (id) => document.getElementById(id);

const state = {
  revision: 0,
  savedRevision: 0,
  file: { name: '', format: '' },
  // The effect as the server holds it at `revision`, and as the page shows it: the two differ
  // while an edit is on its way, or when the server refused the last one (see `errors`).
  accepted: null,
  local: null,
  // Key path -> the server's refusal of the shown effect; and refusals of tracing or compiling.
  errors: new Map(),
  serviceWarnings: new Map(),
  selection: null,
  addKind: null,
  stale: false,
  editCounter: 0,
  acceptedEdit: 0,
  pendingTimings: [],
  timings: [],
  table: null,
  tableBytes: null,
  tableRevision: 0,
  tableOptionsText: '',
  linesRevision: 0,
};

const history = new History();

const field = new FieldView($('field'), {
  onSelect: (ref) => select(ref),
  onAdd: (x, y) => addAt(x, y),
  onMoveStart: () => { if (state.errors.size === 0) history.record(state.local); },
  onMove: (ref, x, y) => edit('drag', (draft) => moveElement(elementAt(draft, ref).item, x, y), false),
  onStrength: (ref, strength, angle) => edit('drag', (draft) => {
    const item = elementAt(draft, ref).item;
    item.strength = strength;
    if (angle !== null) item.angle = angle;
  }, false),
  onDragEnd: () => {},
});
const preview = new Preview($('preview'), $('frame-count'));
const liveView = new LiveView($('live-view-pane'));
const elementInspector = new Inspector($('element-fields'), (path, value) => edit('edit', (draft) => setPath(draft, path, value)));
const effectInspector = new Inspector($('effect-fields'), (path, value) => edit('edit', (draft) => setPath(draft, path, value)));

// ---- status and drawing ----

function setStatus(text, isError = false) {
  const status = $('status');
  status.textContent = text;
  status.classList.toggle('error', isError);
}

function allWarnings() {
  const warnings = effectWarnings(state.local);
  for (const [path, text] of state.serviceWarnings) if (!warnings.has(path)) warnings.set(path, text);
  return warnings;
}

// Edits not yet in the file: revisions after the saved one, or edits the server has not taken yet.
function hasUnsavedChanges() {
  return state.savedRevision !== state.revision || state.editCounter > state.acceptedEdit;
}

function render() {
  if (!state.local) return;
  if (state.selection && !elementAt(state.local, state.selection)) state.selection = null;
  field.setSelection(state.selection);
  field.setEffect(state.local);
  const warnings = allWarnings();
  const selected = elementAt(state.local, state.selection);
  $('element-inspector').hidden = !selected;
  if (selected) {
    $('element-title').textContent = `${KIND_NAMES[selected.kind] || 'element'} ${selected.index + 1} (list ${selected.list + 1})`;
    elementInspector.update(state.local, elementPath(selected), [], warnings, state.errors);
  }
  effectInspector.update(state.local, '', ['elementLists'], warnings, state.errors);
  $('undo').disabled = !history.canUndo();
  $('redo').disabled = !history.canRedo();
  $('delete').disabled = !selected;
  const name = state.file.name || 'effect';
  const unsaved = hasUnsavedChanges();
  $('file-name').textContent = `${name}${unsaved ? ' *' : ''}`;
  document.title = `${name}${unsaved ? ' *' : ''} - flowtab design`;
  Object.assign(document.body.dataset, {
    revision: String(state.revision),
    savedRevision: String(state.savedRevision),
    linesRevision: String(state.linesRevision),
    tableRevision: String(state.tableRevision),
  });
}

// ---- keeping in step with the server ----

function takeState(reply, replaceLocal) {
  state.revision = reply.revision;
  state.savedRevision = reply.savedRevision;
  state.file = reply.file;
  state.accepted = reply.effect;
  if (replaceLocal) state.local = clone(reply.effect);
}

let syncing = null;
let syncAgain = false;

// Sends the shown effect to the server; edits made meanwhile go in the next request.
function sync() {
  if (syncing) {
    syncAgain = true;
    return syncing;
  }
  syncing = (async () => {
    do {
      syncAgain = false;
      await pushLocal();
    } while (syncAgain && !state.stale);
    syncing = null;
  })();
  return syncing;
}

async function pushLocal() {
  const edit = state.editCounter;
  try {
    const reply = await api.putEffect(state.revision, state.local);
    takeState(reply, edit === state.editCounter);
    state.errors = new Map();
    state.acceptedEdit = edit;
    refresh();
    setStatus('');
    render();
  } catch (error) {
    refused(error);
  }
}

function refused(error) {
  if (error.status === 409) {
    showStale(error.message);
    return;
  }
  if (error.scope === 'effect' && error.key) {
    const prefix = `${error.key}: `;
    const problem = error.message.startsWith(prefix) ? error.message.slice(prefix.length) : error.message;
    state.errors = new Map([[error.key, problem]]);
    setStatus(`Not applied: ${error.message}`, true);
  } else {
    setStatus(error.message, true);
  }
  render();
}

function showStale(message) {
  state.stale = true;
  $('banner-text').textContent =
    `Not saved: ${message}. The effect was changed elsewhere (in another tab, or its file on disk). ` +
    'Reload takes that version; your edits here stay in Undo.';
  $('banner').hidden = false;
}

async function reload() {
  try {
    history.record(state.local);
    const reply = await api.reload();
    state.stale = false;
    $('banner').hidden = true;
    takeState(reply, true);
    state.errors = new Map();
    state.editCounter += 1;
    state.acceptedEdit = state.editCounter;
    setStatus(`Reloaded: revision ${state.revision}`);
    render();
    refresh();
  } catch (error) {
    setStatus(error.message, true);
  }
}

// Whether nothing is on its way to the server; resolves once all has arrived.
async function settled() {
  while (syncing || refreshing) await (syncing || refreshDone);
}

// ---- streamlines, table and preview ----

const GRID_COLUMNS = 10;
const GRID_ROWS = 8;
const RING_POINTS = 10;

// Start points: a grid over the trace bounds and a ring around every element but uniform flows.
function startPoints(effect) {
  const starts = [];
  const b = effect.traceBounds || {};
  const [minX, minY, maxX, maxY] = [b.minX, b.minY, b.maxX, b.maxY].map(realValue);
  if ([minX, minY, maxX, maxY].every(Number.isFinite) && maxX > minX && maxY > minY) {
    for (let row = 0; row < GRID_ROWS; row += 1) {
      for (let column = 0; column < GRID_COLUMNS; column += 1) {
        starts.push([minX + (column + 0.5) * (maxX - minX) / GRID_COLUMNS, minY + (row + 0.5) * (maxY - minY) / GRID_ROWS]);
      }
    }
  }
  const radius = 0.04 * Math.max(maxX - minX || 640, maxY - minY || 480);
  for (const element of elementsOf(effect)) {
    const x = realValue(element.item.position.x);
    const y = realValue(element.item.position.y);
    if (element.kind === 0 || !Number.isFinite(x) || !Number.isFinite(y)) continue;
    for (let k = 0; k < RING_POINTS; k += 1) {
      const angle = (k + 0.5) * 2 * Math.PI / RING_POINTS;
      starts.push([x + radius * Math.cos(angle), y + radius * Math.sin(angle)]);
    }
  }
  return starts.slice(0, 2000);
}

async function traceLines() {
  try {
    const reply = await api.trace(startPoints(state.accepted));
    state.serviceWarnings.delete('integratorKind');
    state.serviceWarnings.delete('maxTracePoints');
    state.linesRevision = reply.revision;
    field.setLines(reply.lines);
  } catch (error) {
    if (error.key) state.serviceWarnings.set(error.key, error.message);
    field.setLines([]);
  }
}

function intOrText(text) {
  return /^\s*-?\d+\s*$/.test(text) ? Number(text) : text;
}

function tableOptions() {
  const layout = $('layout').value;
  const options = { layout, outOfBounds: $('out-of-bounds').value };
  if (layout === 'linux') {
    options.width = intOrText($('table-width').value);
    options.height = intOrText($('table-height').value);
  }
  if (options.outOfBounds === 'point') {
    options.mapX = intOrText($('map-x').value);
    options.mapY = intOrText($('map-y').value);
  }
  if (layout === 'winamp') options.blend = intOrText($('blend').value);
  return options;
}

function showTableOptions() {
  const layout = $('layout').value;
  for (const node of document.querySelectorAll('.linux-only')) node.hidden = layout !== 'linux';
  for (const node of document.querySelectorAll('.winamp-only')) node.hidden = layout !== 'winamp';
  for (const node of document.querySelectorAll('.point-only')) node.hidden = $('out-of-bounds').value !== 'point';
}

async function compileTable() {
  const options = tableOptions();
  const message = $('table-message');
  try {
    const reply = await api.compile(options);
    const table = readTable(reply.bytes, options.layout);
    for (const key of ['version', 'accuracy', 'steps']) state.serviceWarnings.delete(key);
    message.textContent = '';
    message.className = 'field-message';
    state.table = table;
    state.tableBytes = reply.bytes;
    state.tableRevision = reply.revision;
    state.tableOptionsText = JSON.stringify(options);
    preview.setTable(table);
    liveView.setTable(table);
    field.setDisplacement($('show-displacement').checked ? displacementImage(table) : null);
  } catch (error) {
    state.tableBytes = null;
    if (error.scope === 'effect' && error.key) state.serviceWarnings.set(error.key, error.message);
    else {
      message.textContent = error.key ? `${error.key}: ${error.message}` : error.message;
      message.className = 'field-message error';
    }
  }
}

let refreshing = false;
let refreshAgain = false;
let refreshDone = Promise.resolve();

// Traces the streamlines and compiles the table of the server's effect, then redraws; requests
// made while one is running are taken together in the next.
function refresh() {
  if (refreshing) {
    refreshAgain = true;
    return;
  }
  refreshing = true;
  refreshDone = (async () => {
    do {
      refreshAgain = false;
      const covered = state.acceptedEdit;
      await Promise.all([traceLines(), compileTable(), envelopeCurve()]);
      render();
      finishTimings(covered);
    } while (refreshAgain);
    refreshing = false;
  })();
}

function finishTimings(covered) {
  const now = performance.now();
  const open = [];
  for (const timing of state.pendingTimings) {
    if (timing.edit <= covered) state.timings.push({ kind: timing.kind, ms: now - timing.t0 });
    else open.push(timing);
  }
  state.pendingTimings = open;
}

async function envelopeCurve() {
  const canvas = $('envelope-curve');
  const selected = elementAt(state.accepted, state.selection);
  if (!selected) return;
  const d = state.accepted.domain;
  const distance = 0.5 * Math.max(realValue(d.maxX) - realValue(d.minX), realValue(d.maxY) - realValue(d.minY)) || 320;
  try {
    const reply = await api.envelope(selected.list, selected.index, distance, 160);
    drawEnvelope(canvas, reply.factors, distance, selected.item.modulated !== 0);
  } catch (error) {
    drawEnvelope(canvas, [], distance, false);
  }
}

// ---- edits ----

// Applies `change` to a copy of the shown effect, shows it and sends it; `record` keeps the
// effect before it for Undo (a drag records once, when it starts), unless the server refused
// that effect: Undo goes back only to effects that were valid.
function edit(kind, change, record = true) {
  const t0 = performance.now();
  if (state.stale) {
    setStatus('Reload or keep editing first: the effect was changed elsewhere', true);
    return;
  }
  if (record && state.errors.size === 0) history.record(state.local);
  const draft = clone(state.local);
  change(draft);
  state.local = draft;
  state.editCounter += 1;
  state.pendingTimings.push({ edit: state.editCounter, kind, t0 });
  render();
  sync();
}

function select(ref) {
  state.selection = ref;
  render();
  if (ref) envelopeCurve();
}

function addAt(x, y) {
  if (state.addKind === null) return;
  const kind = state.addKind;
  let added = null;
  edit('add', (draft) => { added = addElement(draft, kind, x, y); });
  if (!added) {
    setStatus(`No element list holds kind ${kind} (${KIND_NAMES[kind]})`, true);
    return;
  }
  select(added);
}

function removeSelection() {
  if (!state.selection) return;
  const ref = state.selection;
  state.selection = null;
  edit('delete', (draft) => removeElement(draft, ref));
}

function travel(step) {
  const target = step(state.local);
  if (!target) return;
  const t0 = performance.now();
  state.local = target;
  state.editCounter += 1;
  state.pendingTimings.push({ edit: state.editCounter, kind: 'undo', t0 });
  render();
  sync();
}

function setAddKind(kind) {
  state.addKind = state.addKind === kind ? null : kind;
  for (const button of document.querySelectorAll('.add-kind')) {
    button.setAttribute('aria-pressed', String(Number(button.dataset.kind) === state.addKind));
  }
  field.setAddMode(state.addKind !== null);
}

// ---- saving and downloading ----

function baseName() {
  return (state.file.name || 'effect').replace(/\.[^.]*$/, '');
}

function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Commits the field being typed in and waits for the server; false (with the reason shown)
// when the shown effect is not the server's.
async function readyToWrite(what) {
  if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
  await settled();
  if (state.stale) {
    setStatus(`Not ${what}: the effect was changed elsewhere; reload first`, true);
    return false;
  }
  if (state.errors.size > 0) {
    const [path, problem] = [...state.errors][0];
    setStatus(`Not ${what}: ${path} ${problem}`, true);
    return false;
  }
  return true;
}

async function save() {
  if (!(await readyToWrite('saved'))) return;
  try {
    const reply = await api.save(state.revision);
    takeState(reply, false);
    setStatus(`Saved ${state.file.name} (revision ${state.revision})`);
    render();
  } catch (error) {
    if (error.status === 409) showStale(error.message);
    else setStatus(`Not saved: ${error.message}`, true);
  }
}

async function downloadEffect() {
  if (!(await readyToWrite('downloaded'))) return;
  try {
    const reply = await api.effectBytes();
    download(reply.bytes, `${baseName()}.pfd`);
  } catch (error) {
    setStatus(error.message, true);
  }
}

async function downloadTable() {
  if (!(await readyToWrite('downloaded'))) return;
  if (!state.tableBytes || state.tableRevision !== state.revision || state.tableOptionsText !== JSON.stringify(tableOptions())) {
    await compileTable();
  }
  if (!state.tableBytes) {
    setStatus('No table: see the message beside the field', true);
    return;
  }
  download(state.tableBytes, `${baseName()}.tab`);
}

// ---- wiring ----

function wire() {
  for (const button of document.querySelectorAll('.add-kind')) {
    button.addEventListener('click', () => setAddKind(Number(button.dataset.kind)));
  }
  $('undo').addEventListener('click', () => travel((current) => history.undo(current)));
  $('redo').addEventListener('click', () => travel((current) => history.redo(current)));
  $('delete').addEventListener('click', removeSelection);
  $('save').addEventListener('click', save);
  $('download-pfd').addEventListener('click', downloadEffect);
  $('download-tab').addEventListener('click', downloadTable);
  $('reload').addEventListener('click', reload);
  $('dismiss').addEventListener('click', () => {
    state.stale = false;
    $('banner').hidden = true;
  });
  $('show-displacement').addEventListener('change', () => {
    field.setDisplacement($('show-displacement').checked && state.table ? displacementImage(state.table) : null);
  });
  $('play').addEventListener('click', () => {
    preview.setPlaying(!preview.playing);
    $('play').textContent = preview.playing ? 'Pause' : 'Play';
  });
  $('step').addEventListener('click', () => preview.step());
  $('restart').addEventListener('click', () => preview.restart());
  $('feed').addEventListener('change', () => preview.setFeed($('feed').checked));
  for (const id of ['layout', 'table-width', 'table-height', 'out-of-bounds', 'map-x', 'map-y', 'blend']) {
    $(id).addEventListener('change', () => {
      showTableOptions();
      compileTable().then(render);
    });
  }
  document.addEventListener('keydown', keyDown);
  // The browser asks before the page is closed or reloaded with changes that are not saved.
  window.addEventListener('beforeunload', (event) => {
    if (!hasUnsavedChanges()) return;
    event.preventDefault();
    event.returnValue = '';
  });
}

function keyDown(event) {
  const key = event.key.toLowerCase();
  const command = event.ctrlKey || event.metaKey;
  if (command && key === 's') {
    event.preventDefault();
    save();
    return;
  }
  if (event.target.matches && event.target.matches('input, textarea, select')) return;
  if (command && key === 'z') {
    event.preventDefault();
    travel((current) => (event.shiftKey ? history.redo(current) : history.undo(current)));
  } else if (command && key === 'y') {
    event.preventDefault();
    travel((current) => history.redo(current));
  } else if (key === 'delete' || key === 'backspace') {
    event.preventDefault();
    removeSelection();
  } else if (key === 'escape') {
    if (state.addKind !== null) setAddKind(state.addKind);
    select(null);
  }
}

async function start() {
  wire();
  showTableOptions();
  try {
    takeState(await api.getEffect(), true);
    render();
    refresh();
  } catch (error) {
    setStatus(error.message, true);
  }
}

// What the browser tests look at: the page's state, its timings and the field's geometry.
window.flowtabDesign = {
  state,
  lines: () => field.lines,
  toScreen: (x, y) => field.toScreen(x, y),
  settled,
  liveView,
};

start();
