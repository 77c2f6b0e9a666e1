// What the inspector says about each key of the effect's JSON form: a human label, a unit,
// and the help line and menu codes read from the effect schema (the one source of both).
import { splitPath } from './effect_model.js';
import { kinds } from './kinds.js';

const WORDS = {
  version: 'Version word', lineCount: 'Line count', integratorKind: 'Streamline integrator',
  maxTracePoints: 'Points per streamline', timeStep: 'Time step', tolerance: 'Tolerance (adaptive)',
  traceBounds: 'Trace bounds', domain: 'Table rectangle', minX: 'Left (min x)', minY: 'Bottom (min y)',
  maxX: 'Right (max x)', maxY: 'Top (max y)', auxInt1: 'Spare integer 1', auxInt2: 'Spare integer 2',
  auxInt3: 'Spare integer 3', auxInt4: 'Spare integer 4', auxFlag: 'Spare flag', accuracy: 'Table integrator',
  steps: 'Steps per cell', author: 'Author', description: 'Description', settings: 'Settings',
  extraInfo: 'Extra info', position: 'Position', x: 'x', y: 'y', strength: 'Strength',
  modulated: 'Envelope on', modulation: 'Envelope', derived: 'Derived (read-only)', kind: 'Element kind',
};

// The envelope's terms by the prefix of their keys.
const TERMS = { cosine: 'cosine', log: 'logarithm', exp: 'exponential', linear: 'linear', power: 'power', random: 'random' };

const UNITS = {
  timeStep: 'time per step', cosineFrequency: 'rad per unit', steps: 'per cell',
  maxTracePoints: 'points', x: 'units', y: 'units', minX: 'units', minY: 'units', maxX: 'units', maxY: 'units',
};

function words(camel) {
  return camel.replace(/([a-z])([A-Z0-9])/g, '$1 $2').toLowerCase();
}

// The envelope term a modulation key belongs to ("cosine" for "cosineOffset" and "useCosine").
export function termOf(key) {
  const flag = /^use([A-Z][a-z]+)$/.exec(key);
  if (flag) return flag[1].toLowerCase();
  return Object.keys(TERMS).find((term) => key.startsWith(term) && /^[A-Z0-9]/.test(key.slice(term.length))) || null;
}

// The label or unit the kinds give one of their own fields, or null.
function kindWord(key, part) {
  for (const kind of kinds()) {
    const entry = kind.labels && kind.labels[key];
    if (entry && entry[part]) return entry[part];
  }
  return null;
}

export function labelOf(key) {
  if (WORDS[key]) return WORDS[key];
  const own = kindWord(key, 'label');
  if (own) return own;
  const term = termOf(key);
  if (term && key.startsWith('use')) return `Envelope: ${TERMS[term]} term`;
  if (term) {
    const name = TERMS[term];
    return `${name[0].toUpperCase()}${name.slice(1)}: ${words(key.slice(term.length))}`;
  }
  return words(key);
}

export function unitOf(key) {
  return UNITS[key] || kindWord(key, 'unit') || '';
}

// The schema node that describes the key path `path` ("elementLists[3].items[0].strength") of
// `effect`, or null.
export function schemaNode(schema, effect, path) {
  if (!schema) return null;
  let node = schema;
  let value = effect;
  for (const key of splitPath(path)) {
    node = resolve(schema, node, value);
    if (!node) return null;
    if (typeof key === 'number') {
      node = (node.prefixItems && node.prefixItems[key]) || node.items || null;
    } else {
      node = node.properties ? node.properties[key] : null;
    }
    value = value === undefined || value === null ? undefined : value[key];
  }
  return resolve(schema, node, value);
}

// A node with its $ref followed and, for an element list, the element schema its kind selects.
function resolve(schema, node, value) {
  if (!node) return null;
  let resolved = node;
  if (node.$ref && node.$ref.startsWith('#/$defs/')) {
    resolved = { ...schema.$defs[node.$ref.slice(8)], ...node };
    delete resolved.$ref;
  }
  if (resolved.allOf && value && typeof value === 'object') {
    for (const rule of resolved.allOf) {
      const wanted = rule.if && rule.if.properties && rule.if.properties.kind;
      if (wanted && wanted.const === value.kind && rule.then) {
        const items = rule.then.properties.items.items;
        resolved = { ...resolved, properties: { ...resolved.properties, items: { ...resolved.properties.items, items } } };
      }
    }
  }
  return resolved;
}

// The codes a description lists after its colon ("...: 0 Euler, 1 midpoint, ..."), as
// [[code, name], ...]; empty when it lists none.
export function codesOf(description) {
  if (!description) return [];
  const colon = description.indexOf(': ');
  if (colon < 0) return [];
  const codes = [];
  for (const part of description.slice(colon + 2).split(', ')) {
    const match = /^(-?\d+) (.+)$/.exec(part.trim());
    if (!match) return [];
    codes.push([Number(match[1]), match[2]]);
  }
  return codes;
}
