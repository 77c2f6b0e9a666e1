// The design page: keeps the effect in step with the server, turns pointer, keyboard and form
// input into named edits, and redraws the field, the streamlines, the preview, the element
// list, the history and the inspector.
import { api } from './api.js';
import { addElement, clone, elementAt, elementPath, elementsOf, getPath, moveElement, realValue, setPath }
  from './effect_model.js';
import { angleField, isLocal, kindLabel, kinds, setKinds } from './kinds.js';
import { setPalettes } from './frame_render.js';
import { changeName, fieldName, refName, selectionName } from './edit_names.js';
import { clipboardText, copiesOf, coversAny, insertCopies, moveElementsBy, moveToKind, readClipboard,
  removeElements } from './element_edits.js';
import { ElementList, elementName } from './element_list.js';
import { FieldView } from './field_view.js';
import { labelOf } from './field_labels.js';
import { History } from './history.js';
import { HistoryView } from './history_view.js';
import { Inspector } from './inspector.js';
import { LiveView } from './live_view.js';
import { Preview } from './preview.js';
import { drawEnvelope } from './envelope_view.js';
import { displacementImage, readTable } from './table_view.js';
import { effectWarnings } from './warnings.js';
import { jsonText } from './json_text.js';

const $ = (id) => document.getElementById(id);

// A compile that takes longer than this shows that it is working.
const BUSY_AFTER_MS = 300;

const state = {
  revision: 0,
  savedRevision: 0,
  file: { name: '', format: '' },
  // The effect as the server holds it at `revision`, and as the page shows it: the two differ
  // only while an edit is on its way. A value the server refused is taken back out of `local`
  // at once (so that every other edit still applies) and kept, as typed, in `pending`.
  accepted: null,
  local: null,
  // Key path -> the server's refusal; key path -> the text typed there and not applied.
  errors: new Map(),
  pending: new Map(),
  serviceWarnings: new Map(),
  selection: [],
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
  tableRefusal: null,
  linesRevision: 0,
  clipboard: null,
};

let history = new History('');

const field = new FieldView($('field'), {
  onSelect: (refs, additive) => select(refs, additive),
  onAdd: (x, y) => addAt(x, y),
  onMoveStart: () => { dragGroup += 1; dragStart = clone(state.local); },
  onMove: (moves) => edit(`move ${selectionName(state.local, moves.map((m) => m.ref))}`, (draft) => {
    for (const move of moves) moveElement(elementAt(draft, move.ref).item, move.x, move.y);
  }, { group: `drag ${dragGroup}`, kind: 'drag' }),
  onStrength: (ref, strength, angle) => edit(strengthName(ref, strength), (draft) => {
    const { kind, item } = elementAt(draft, ref);
    item.strength = strength;
    if (angle !== null && angleField(kind)) item[angleField(kind)] = angle;
  }, { group: `drag ${dragGroup}`, kind: 'drag' }),
  onDragEnd: () => {},
  onView: () => render(),
});
let dragGroup = 0;
let dragStart = null;

function strengthName(ref, strength) {
  const before = dragStart ? elementAt(dragStart, ref) : null;
  return `strength of ${refName(state.local, ref)}: ${changeName(before && before.item.strength, strength)}`;
}

// The element kinds and the built-in palettes the server lists, learnt before any panel that
// shows them is built.
const listFailed = (error) => {
  $('status').textContent = error.message;
  $('status').classList.add('error');
  return {};
};
const [kindList, paletteList] = await Promise.all([api.kinds().catch(listFailed), api.palettes().catch(listFailed)]);
setKinds(kindList.kinds);
setPalettes(paletteList.palettes);

const preview = new Preview($('preview'), $('frame-count'));
const liveView = new LiveView($('live-view-pane'));
const elementInspector = new Inspector($('element-fields'), (path, value) => fieldEdit(path, value));
const effectInspector = new Inspector($('effect-fields'), (path, value) => fieldEdit(path, value));
const elementList = new ElementList($('element-list'), (ref, additive) => select([ref], additive));
const historyView = new HistoryView($('history-list'), (index) => travel(() => history.goTo(index)));

// ---- status and drawing ----

function setStatus(text, isError = false) {
  const status = $('status');
  status.textContent = text;
  status.title = text;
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

function primary() {
  return state.selection.length > 0 ? state.selection[state.selection.length - 1] : null;
}

let renderFrame = 0;
let renderDone = Promise.resolve();

// Redraws at the next frame: the several changes of one edit (sent, accepted, traced,
// compiled) that arrive within a frame are drawn once.
function render() {
  if (renderFrame) return;
  renderDone = new Promise((resolve) => {
    renderFrame = requestAnimationFrame(() => {
      renderFrame = 0;
      renderNow();
      resolve();
    });
  });
}

function renderNow() {
  if (!state.local) return;
  state.selection = state.selection.filter((ref) => elementAt(state.local, ref));
  field.show(state.local, state.selection);
  const warnings = allWarnings();
  const selected = state.selection.length === 1 ? elementAt(state.local, primary()) : null;
  $('element-inspector').hidden = !selected;
  if (selected) {
    $('element-title').textContent = `${elementName(selected.kind, selected.index)} (list ${selected.list + 1})`;
    $('element-kind').value = String(selected.kind);
    elementInspector.update(state.local, elementPath(selected), [], warnings, state.errors, state.pending);
    placeCurve(elementInspector.curvePlace());
  }
  $('selection-note').textContent = state.selection.length > 1
    ? `${state.selection.length} elements selected: drag, nudge, duplicate, copy or delete them together.` : '';
  effectInspector.update(state.local, '', ['elementLists'], warnings, state.errors, state.pending);
  elementList.update(state.local, state.selection);
  historyView.update(history);
  $('undo').disabled = !history.canUndo();
  $('redo').disabled = !history.canRedo();
  $('delete').disabled = state.selection.length === 0;
  $('zoom-level').textContent = `${Math.round(field.zoom() * 100)}%`;
  $('grid-step').textContent = `grid ${field.gridStep()}`;
  const name = state.file.name || 'effect';
  const unsaved = hasUnsavedChanges();
  $('file-name').textContent = `${name}${unsaved ? ' *' : ''}`;
  document.title = `${name}${unsaved ? ' *' : ''} - flowtab design`;
  Object.assign(document.body.dataset, {
    revision: String(state.revision),
    savedRevision: String(state.savedRevision),
    linesRevision: String(state.linesRevision),
    tableRevision: String(state.tableRevision),
    pending: String(state.pending.size),
  });
}

// The envelope curve heads its envelope's section (the inspector rebuilds its rows, so the
// curve is held here and put back each time).
const envelopeBlock = $('envelope-block');
const envelopeCanvas = $('envelope-curve');

function placeCurve(slot) {
  const home = slot || $('element-inspector');
  if (envelopeBlock.parentElement !== home) home.append(envelopeBlock);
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
  if (jsonText(state.local) === jsonText(state.accepted)) {
    // Nothing to send (a refused value was taken back out): the server keeps its revision.
    state.acceptedEdit = edit;
    render();
    return;
  }
  try {
    const reply = await api.putEffect(state.revision, state.local);
    const latest = edit === state.editCounter;
    takeState(reply, latest);
    // The history keeps the server's form of the effect (its derived constants recomputed).
    if (latest) history.amend(state.local);
    for (const path of [...state.errors.keys()]) if (!state.pending.has(path)) state.errors.delete(path);
    state.acceptedEdit = edit;
    refresh();
    if (state.pending.size === 0) setStatus('');
    render();
  } catch (error) {
    refused(error);
  }
}

function isLeaf(value) {
  return value === null || typeof value !== 'object';
}

function refused(error) {
  if (error.status === 409) {
    showStale(error.message);
    return;
  }
  if (error.scope === 'effect' && error.key) {
    const prefix = `${error.key}: `;
    const problem = error.message.startsWith(prefix) ? error.message.slice(prefix.length) : error.message;
    const typed = getPath(state.local, error.key);
    const before = getPath(state.accepted, error.key);
    state.errors.set(error.key, problem);
    if (isLeaf(typed) && before !== undefined && isLeaf(before) && !state.pending.has(error.key)) {
      // Keep what was typed for the designer to mend, and send everything else without it.
      state.pending.set(error.key, typeof typed === 'string' ? typed : jsonText(typed));
      setPath(state.local, error.key, clone(before));
      history.amend(state.local, '(not applied)');
      setStatus(`Not applied: ${error.message}. Other edits are applied.`, true);
      render();
      sync();
      return;
    }
    // The refusal cannot be pinned on one value: the shown effect goes back to the server's.
    state.local = clone(state.accepted);
    history.amend(state.local, '(not applied)');
    state.acceptedEdit = state.editCounter;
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
    'Reload takes that version; your edits here stay in the history.';
  $('banner').hidden = false;
}

async function reload() {
  try {
    const reply = await api.reload();
    state.stale = false;
    $('banner').hidden = true;
    takeState(reply, true);
    state.errors = new Map();
    state.pending = new Map();
    state.editCounter += 1;
    state.acceptedEdit = state.editCounter;
    history.push('reload from the server', state.local);
    setStatus(`Reloaded: revision ${state.revision}`);
    render();
    refresh();
  } catch (error) {
    setStatus(error.message, true);
  }
}

// Whether nothing is on its way to the server; resolves once all has arrived and is drawn.
async function settled() {
  while (syncing || refreshing || renderFrame) await (syncing || (refreshing ? refreshDone : renderDone));
}

// ---- streamlines, table and preview ----

// Streamlines are drawn, never measured: a thousandth of a unit is far below a pixel at any zoom
// the field allows, and the lines' text is then less than half as long.
const LINE_DECIMALS = 3;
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
    if (!isLocal(element.kind) || !Number.isFinite(x) || !Number.isFinite(y)) continue;
    for (let k = 0; k < RING_POINTS; k += 1) {
      const angle = (k + 0.5) * 2 * Math.PI / RING_POINTS;
      starts.push([x + radius * Math.cos(angle), y + radius * Math.sin(angle)]);
    }
  }
  return starts.slice(0, 2000);
}

async function traceLines(covered) {
  try {
    const reply = await api.trace(startPoints(state.accepted), LINE_DECIMALS);
    state.serviceWarnings.delete('integratorKind');
    state.serviceWarnings.delete('maxTracePoints');
    state.linesRevision = reply.revision;
    field.setLines(reply.lines);
  } catch (error) {
    if (error.key) state.serviceWarnings.set(error.key, error.message);
    field.setLines([]);
  }
  markTimings(covered, 'lines');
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

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let k = 0; k < a.length; k += 1) if (a[k] !== b[k]) return false;
  return true;
}

const TABLE_OPTION_IDS = { width: 'table-width', height: 'table-height', mapX: 'map-x', mapY: 'map-y',
  blend: 'blend', layout: 'layout', outOfBounds: 'out-of-bounds' };

// The preview's overlay: nothing, a spinner while a compile takes long, or why there is no table.
function showTableState(refusal) {
  state.tableRefusal = refusal;
  const overlay = $('preview-state');
  $('preview').classList.toggle('refused', Boolean(refusal));
  overlay.hidden = !refusal;
  overlay.classList.remove('busy');
  if (!refusal) return;
  $('preview-reason').textContent = `No table: ${refusal.message}`;
  const link = $('preview-go');
  link.hidden = !refusal.key;
  if (refusal.key) link.textContent = `Go to ${labelOf(refusal.key.slice(refusal.key.lastIndexOf('.') + 1))}`;
}

function showBusy(on) {
  const overlay = $('preview-state');
  if (on) {
    overlay.hidden = false;
    overlay.classList.add('busy');
    $('preview-reason').textContent = 'Compiling the table…';
    $('preview-go').hidden = true;
  } else if (!state.tableRefusal) {
    overlay.hidden = true;
    overlay.classList.remove('busy');
  }
}

// Scrolls to the field or table option a refusal names and puts the cursor there.
function goToField(key) {
  const option = TABLE_OPTION_IDS[key] ? $(TABLE_OPTION_IDS[key]) : null;
  const input = option || document.querySelector(`[data-path="${key}"]`);
  if (!input) return;
  showSideTab(option ? 'preview' : 'inspector');
  input.scrollIntoView({ block: 'center' });
  input.focus();
}

let compileSerial = 0;

// Compiles the table for the layout options shown. Of compiles that overlap, only the latest
// one's answer is shown.
async function compileTable(covered = state.acceptedEdit) {
  const options = tableOptions();
  const message = $('table-message');
  const serial = ++compileSerial;
  const busy = setTimeout(() => { if (serial === compileSerial) showBusy(true); }, BUSY_AFTER_MS);
  try {
    const reply = await api.compile(options);
    if (serial !== compileSerial) return;
    const table = readTable(reply.bytes, options.layout);
    for (const key of ['version', 'accuracy', 'steps']) state.serviceWarnings.delete(key);
    message.textContent = '';
    message.className = 'field-message';
    const changed = !sameBytes(reply.bytes, state.tableBytes);
    state.table = table;
    state.tableBytes = reply.bytes;
    state.tableRevision = reply.revision;
    state.tableOptionsText = JSON.stringify(options);
    showTableState(null);
    if (changed) {
      preview.setTable(table);
      liveView.setTable(table);
      field.setDisplacement($('show-displacement').checked ? displacementImage(table) : null);
    }
  } catch (error) {
    if (serial !== compileSerial) return;
    state.tableBytes = null;
    if (error.scope === 'effect' && error.key) state.serviceWarnings.set(error.key, error.message);
    else {
      message.textContent = error.key ? `${error.key}: ${error.message}` : error.message;
      message.className = 'field-message error';
    }
    showTableState({ message: error.message, key: error.key });
  } finally {
    clearTimeout(busy);
    if (serial === compileSerial) {
      showBusy(false);
      markTimings(covered, 'table');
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
      await Promise.all([traceLines(covered), compileTable(covered), envelopeCurve()]);
      render();
    } while (refreshAgain);
    refreshing = false;
  })();
}

// Notes when the streamlines or the table of every edit up to `covered` were shown; an edit's
// timing is complete when both were.
function markTimings(covered, part) {
  const now = performance.now();
  const open = [];
  for (const timing of state.pendingTimings) {
    if (timing.edit <= covered && timing[part] === undefined) timing[part] = now - timing.t0;
    if (timing.lines !== undefined && timing.table !== undefined) {
      state.timings.push({ kind: timing.kind, lines: timing.lines, table: timing.table, ms: Math.max(timing.lines, timing.table) });
    } else {
      open.push(timing);
    }
  }
  state.pendingTimings = open;
}

async function envelopeCurve() {
  const canvas = envelopeCanvas;
  const selected = state.selection.length === 1 ? elementAt(state.accepted, primary()) : null;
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

// Applies `change` to a copy of the shown effect, shows it, records it in the history as the
// step `name` and sends it. Steps of one `group` (the moves of one drag) make one step.
function edit(name, change, { group = null, kind = 'edit' } = {}) {
  const t0 = performance.now();
  if (state.stale) {
    setStatus('Reload or keep editing first: the effect was changed elsewhere', true);
    return false;
  }
  const draft = clone(state.local);
  if (change(draft) === false) return false;
  state.local = draft;
  history.push(name, state.local, group);
  state.editCounter += 1;
  state.pendingTimings.push({ edit: state.editCounter, kind, t0 });
  // The request leaves before the page redraws, so the server works while the page draws.
  sync();
  render();
  return true;
}

// A field typed into: a new value there replaces any value not applied before.
function fieldEdit(path, value) {
  state.pending.delete(path);
  state.errors.delete(path);
  edit(fieldName(state.local, path, value), (draft) => setPath(draft, path, value));
}

function select(refs, additive = false) {
  if (additive) {
    const next = [...state.selection];
    for (const ref of refs) {
      const at = next.findIndex((s) => s.list === ref.list && s.index === ref.index);
      if (at >= 0 && refs.length === 1) next.splice(at, 1);
      else if (at < 0) next.push(ref);
    }
    state.selection = next;
  } else {
    state.selection = refs;
  }
  renderNow();
  envelopeCurve();
}

function addAt(x, y) {
  if (state.addKind === null) return;
  const kind = state.addKind;
  let added = null;
  const index = (state.local.elementLists || []).filter((l) => l.kind === kind).reduce((n, l) => n + (l.items || []).length, 0);
  edit(`add ${elementName(kind, index)}`, (draft) => {
    added = addElement(draft, kind, x, y);
    return added !== null;
  });
  if (!added) {
    setStatus(`No element list holds kind ${kind} (${kindLabel(kind)})`, true);
    return;
  }
  select([added]);
}

function removeSelection() {
  if (state.selection.length === 0) return;
  const refs = state.selection;
  const name = `delete ${selectionName(state.local, refs)}`;
  state.selection = [];
  edit(name, (draft) => removeElements(draft, refs));
}

// Positions round to a thousandth of the grid step, so that sums of steps stay clean decimals.
function fineStep() {
  return field.gridStep() / 1000;
}

// Moves the selection by (dx, dy) plane units.
function nudge(dx, dy) {
  if (state.selection.length === 0) return;
  const refs = state.selection;
  edit(`nudge ${selectionName(state.local, refs)}`, (draft) => moveElementsBy(draft, refs, dx, dy, fineStep()));
}

// Adds copies of elements, moved by (dx, dy), as the step `name`, and selects them.
function addCopies(name, copies, dx, dy) {
  let added = [];
  const done = edit(name, (draft) => {
    added = insertCopies(draft, copies, dx, dy, fineStep());
    return added.length > 0;
  });
  if (done) select(added);
  else setStatus('Nothing added: no element list holds those kinds', true);
}

function duplicateSelection() {
  if (state.selection.length === 0) return;
  const step = 2 * field.gridStep();
  addCopies(`duplicate ${selectionName(state.local, state.selection)}`, copiesOf(state.local, state.selection), step, -step);
}

// Pastes elements from clipboard text; false when it holds none. Pasted onto the very places
// they came from, they move aside by two grid steps.
function pasteText(text) {
  const copies = readClipboard(text);
  if (!copies) return false;
  const step = coversAny(state.local, copies) ? 2 * field.gridStep() : 0;
  const what = copies.length === 1 ? kindLabel(copies[0].kind) || 'element' : `${copies.length} elements`;
  addCopies(`paste ${what}`, copies, step, -step);
  return true;
}

function changeKind(kind) {
  const ref = primary();
  const found = ref ? elementAt(state.local, ref) : null;
  if (!found || found.kind === kind) return;
  let moved = null;
  edit(`make ${refName(state.local, ref)} a ${kindLabel(kind)}`, (draft) => {
    moved = moveToKind(draft, ref, kind);
    return moved !== null;
  });
  if (moved) select([moved]);
  else setStatus(`No element list holds kind ${kind} (${kindLabel(kind)})`, true);
}

// Goes to another step of the history.
function travel(step) {
  const target = step();
  if (!target) return;
  const t0 = performance.now();
  state.local = target;
  state.pending = new Map();
  state.errors = new Map();
  state.editCounter += 1;
  state.pendingTimings.push({ edit: state.editCounter, kind: 'undo', t0 });
  sync();
  render();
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

// Commits the field being typed in and waits for the server.
async function commitTyping() {
  if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
  await settled();
}

function pendingNote() {
  const [path, text] = [...state.pending][0];
  return `${path} holds "${text}", which is not applied (${state.errors.get(path) || 'refused'})`;
}

async function save() {
  await commitTyping();
  if (state.stale) {
    setStatus('Not saved: the effect was changed elsewhere; reload first', true);
    return;
  }
  if (state.pending.size > 0) {
    setStatus(`Not saved: ${pendingNote()}. Mend it first.`, true);
    goToField([...state.pending.keys()][0]);
    return;
  }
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

// Downloads take the effect the server holds, whatever the file on disk holds.
function downloadNote(what) {
  if (state.pending.size === 0) setStatus(`Downloaded ${what}`);
  else setStatus(`Downloaded ${what} without a value not applied: ${pendingNote()}`, true);
}

async function downloadEffect() {
  await commitTyping();
  try {
    const reply = await api.effectBytes();
    download(reply.bytes, `${baseName()}.pfd`);
    downloadNote(`${baseName()}.pfd`);
  } catch (error) {
    setStatus(error.message, true);
  }
}

async function downloadTable() {
  await commitTyping();
  if (!state.tableBytes || state.tableRevision !== state.revision || state.tableOptionsText !== JSON.stringify(tableOptions())) {
    await compileTable();
  }
  if (!state.tableBytes) {
    setStatus(`No table: ${state.tableRefusal ? state.tableRefusal.message : 'see the preview'}`, true);
    return;
  }
  download(state.tableBytes, `${baseName()}.tab`);
  downloadNote(`${baseName()}.tab`);
}

function tableTooltip() {
  const name = state.file.name || 'effect';
  const pfd = state.file.format === 'json' ? name.replace(/\.[^.]*$/i, '.pfd') : name;
  $('download-tab').title = `The table flowtab writes for ${pfd} in the layout chosen under the preview`
    + (state.file.format === 'json' ? ` (a Linux table's header names ${pfd}, the effect file built beside ${name})` : '');
}

// ---- side panel tabs (a narrow window shows one section at a time) ----

function showSideTab(name) {
  document.body.dataset.sideTab = name;
  for (const button of document.querySelectorAll('#side-tabs button')) {
    button.setAttribute('aria-selected', String(button.dataset.tab === name));
  }
}

function togglePreviewSize(large) {
  const on = large === undefined ? !document.body.classList.contains('preview-large') : large;
  document.body.classList.toggle('preview-large', on);
  $('enlarge').textContent = on ? 'Smaller' : 'Enlarge';
}

// ---- wiring ----

// One add button and one kind choice per kind the server lists.
function showKinds() {
  for (const kind of kinds()) {
    $('add-kinds').append(Object.assign(document.createElement('button'), {
      type: 'button', className: 'add-kind', title: `Click in the field to add a ${kind.label}`, textContent: kind.buttonLabel,
    }));
    $('add-kinds').lastChild.dataset.kind = String(kind.code);
    $('element-kind').append(Object.assign(document.createElement('option'), { value: String(kind.code), textContent: kind.label }));
  }
}

function wire() {
  for (const button of document.querySelectorAll('.add-kind')) {
    button.addEventListener('click', () => setAddKind(Number(button.dataset.kind)));
  }
  $('undo').addEventListener('click', () => travel(() => history.undo()));
  $('redo').addEventListener('click', () => travel(() => history.redo()));
  $('delete').addEventListener('click', removeSelection);
  $('save').addEventListener('click', save);
  $('download-pfd').addEventListener('click', downloadEffect);
  $('download-tab').addEventListener('click', downloadTable);
  $('fit').addEventListener('click', () => field.fitView());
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
  $('enlarge').addEventListener('click', () => togglePreviewSize());
  $('feed').addEventListener('change', () => preview.setFeed($('feed').checked));
  $('preview-go').addEventListener('click', (event) => {
    event.preventDefault();
    if (state.tableRefusal && state.tableRefusal.key) goToField(state.tableRefusal.key);
  });
  $('element-kind').addEventListener('change', () => changeKind(Number($('element-kind').value)));
  for (const button of document.querySelectorAll('#side-tabs button')) {
    button.addEventListener('click', () => showSideTab(button.dataset.tab));
  }
  for (const id of ['layout', 'table-width', 'table-height', 'out-of-bounds', 'map-x', 'map-y', 'blend']) {
    $(id).addEventListener('change', () => {
      showTableOptions();
      compileTable().then(render);
    });
  }
  document.addEventListener('keydown', keyDown);
  document.addEventListener('copy', (event) => clipboardEvent(event, false));
  document.addEventListener('cut', (event) => clipboardEvent(event, true));
  document.addEventListener('paste', (event) => {
    if (typing(event)) return;
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (pasteText(text || state.clipboard || '')) event.preventDefault();
  });
  // The browser asks before the page is closed or reloaded with changes that are not saved.
  window.addEventListener('beforeunload', (event) => {
    if (!hasUnsavedChanges()) return;
    event.preventDefault();
    event.returnValue = '';
  });
}

function typing(event) {
  return Boolean(event.target && event.target.matches && event.target.matches('input[type="text"], textarea'));
}

function clipboardEvent(event, cut) {
  if (typing(event) || state.selection.length === 0) return;
  const text = clipboardText(copiesOf(state.local, state.selection));
  state.clipboard = text;
  if (event.clipboardData) event.clipboardData.setData('text/plain', text);
  event.preventDefault();
  setStatus(`Copied ${selectionName(state.local, state.selection)} to the clipboard as JSON`);
  if (cut) removeSelection();
}

const ARROWS = { arrowleft: [-1, 0], arrowright: [1, 0], arrowup: [0, 1], arrowdown: [0, -1] };

function keyDown(event) {
  const key = event.key.toLowerCase();
  const command = event.ctrlKey || event.metaKey;
  if (command && key === 's') {
    event.preventDefault();
    save();
    return;
  }
  if (key === 'escape' && document.body.classList.contains('preview-large')) {
    togglePreviewSize(false);
    return;
  }
  if (event.target.matches && event.target.matches('input, textarea, select')) return;
  if (command && key === 'z') {
    event.preventDefault();
    travel(() => (event.shiftKey ? history.redo() : history.undo()));
  } else if (command && key === 'y') {
    event.preventDefault();
    travel(() => history.redo());
  } else if (command && key === 'd') {
    event.preventDefault();
    duplicateSelection();
  } else if (command && key === 'a') {
    event.preventDefault();
    select(elementsOf(state.local).map((e) => ({ list: e.list, index: e.index })));
  } else if (ARROWS[key] && !command && state.selection.length > 0) {
    event.preventDefault();
    const step = field.gridStep() * (event.shiftKey ? 10 : 1);
    nudge(ARROWS[key][0] * step, ARROWS[key][1] * step);
  } else if (key === 'f' && !command && !event.altKey) {
    field.fitView();
  } else if (key === 'delete' || key === 'backspace') {
    event.preventDefault();
    removeSelection();
  } else if (key === 'escape') {
    if (state.addKind !== null) setAddKind(state.addKind);
    select([]);
  }
}

async function start() {
  showKinds();
  wire();
  showTableOptions();
  showSideTab('inspector');
  api.schema().then((schema) => {
    elementInspector.setSchema(schema);
    effectInspector.setSchema(schema);
    render();
  }).catch(() => {});
  try {
    takeState(await api.getEffect(), true);
    history = new History(`flowtab-design-history ${state.file.name}`);
    // A reload of the tab finds its history again; a step is added when the server's effect
    // is no longer the one the history stood at.
    history.open(state.local, 'the effect as the server holds it');
    tableTooltip();
    render();
    refresh();
  } catch (error) {
    setStatus(error.message, true);
  }
}

// What the browser tests look at: the page's state, its timings and the field's geometry.
window.flowtabDesign = {
  state,
  history: () => history,
  lines: () => field.lines,
  toScreen: (x, y) => field.toScreen(x, y),
  gridStep: () => field.gridStep(),
  settled,
  liveView,
};

start();
