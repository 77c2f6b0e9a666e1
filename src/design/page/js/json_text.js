// JSON text of a value, like JSON.stringify, except that a negative zero keeps its sign
// ("-0.0"): the server reads every double back bit for bit, so an untouched field never changes.
export function jsonText(value) {
  if (value === null || value === undefined) return 'null';
  if (typeof value === 'number') {
    if (Object.is(value, -0)) return '-0.0';
    return Number.isFinite(value) ? String(value) : 'null';
  }
  if (typeof value === 'string' || typeof value === 'boolean') return JSON.stringify(value);
  if (Array.isArray(value)) return '[' + value.map(jsonText).join(',') + ']';
  const parts = [];
  for (const [key, item] of Object.entries(value)) {
    if (item !== undefined) parts.push(JSON.stringify(key) + ':' + jsonText(item));
  }
  return '{' + parts.join(',') + '}';
}
