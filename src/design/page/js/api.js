// The design server's JSON API. Every call goes through `call`, carries this tab's session
// (session.js) and rejects with an ApiError when the server refuses.
import { jsonText } from './json_text.js';
import { sessionHeaders } from './session.js';

export class ApiError extends Error {
  constructor(status, body) {
    super(body && body.error ? body.error : `the server answered ${status}`);
    this.status = status;
    this.key = body && body.key ? body.key : '';
    this.scope = body && body.scope ? body.scope : 'request';
    this.revision = body && body.revision !== undefined ? body.revision : null;
  }
}

async function refusal(response) {
  let body = null;
  try {
    body = await response.json();
  } catch (error) {
    body = { error: (await response.text().catch(() => '')) || `the server answered ${response.status}` };
  }
  return new ApiError(response.status, body);
}

async function call(method, path, body, binary = false) {
  let headers;
  try {
    headers = await sessionHeaders();
  } catch (error) {
    throw new ApiError(403, { error: error.message });
  }
  const init = { method, credentials: 'omit', headers };
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = jsonText(body);
  }
  let response;
  try {
    response = await fetch(path, init);
  } catch (error) {
    throw new ApiError(0, { error: 'the design server cannot be reached (was pfdtool design stopped?)' });
  }
  if (!response.ok) throw await refusal(response);
  if (!binary) return response.json();
  return {
    bytes: new Uint8Array(await response.arrayBuffer()),
    revision: Number(response.headers.get('X-Effect-Revision')),
  };
}

export const api = {
  getEffect: () => call('GET', '/api/effect'),
  putEffect: (revision, effect) => call('PUT', '/api/effect', { revision, effect }),
  trace: (starts, decimals) => call('POST', '/api/trace', { starts, decimals }),
  compile: (options) => call('POST', '/api/compile', options, true),
  envelope: (list, index, distance, samples) => call('POST', '/api/envelope', { list, index, distance, samples }),
  effectBytes: () => call('GET', '/api/effect.pfd', undefined, true),
  save: (revision) => call('POST', '/api/save', { revision }),
  reload: () => call('POST', '/api/reload', {}),
  schema: () => call('GET', '/api/schema'),
  kinds: () => call('GET', '/api/kinds'),
  palettes: () => call('GET', '/api/palettes'),
};
