// The edit history as a list of named steps, each keeping the effect after it; step 0 is the
// effect as opened. Undo and redo move along the list, a click on a step goes straight to it,
// and a new edit drops the steps after the current one. The list is kept in the tab's
// sessionStorage (negative zeros kept), so a reload of the same tab finds it again.
import { jsonText } from './json_text.js';

const LIMIT = 200;
// How long after an edit the list is written to the tab's storage.
const SAVE_DELAY_MS = 400;

export class History {
  // `storageKey` names the list in sessionStorage ("" keeps it in memory only).
  constructor(storageKey) {
    this.storageKey = storageKey;
    this.steps = [];
    this.at = -1;
    this.saveTimer = null;
    this.flushOnLeave = null;
  }

  // Starts from `effect`, or from the list kept for this tab when there is one; a kept list
  // whose current effect is not `effect` gets one more step, `name`, that brings it there.
  open(effect, name) {
    const kept = this.load();
    if (kept) {
      this.steps = kept.steps;
      this.at = kept.at;
      if (jsonText(this.current()) !== jsonText(effect)) this.push(name, effect);
      return;
    }
    this.steps = [{ name: 'opened', effect: structuredClone(effect) }];
    this.at = 0;
    this.save();
  }

  current() { return this.at >= 0 ? this.steps[this.at].effect : null; }

  // Adds the step `name` that led to `effect`. A step with the same `group` as the current,
  // last one (the moves of one drag) replaces its effect instead.
  push(name, effect, group = null) {
    const last = this.steps[this.at];
    if (group !== null && last && last.group === group && this.at === this.steps.length - 1) {
      last.effect = structuredClone(effect);
      last.name = name;
    } else {
      this.steps = this.steps.slice(0, this.at + 1);
      this.steps.push({ name, effect: structuredClone(effect), group });
      if (this.steps.length > LIMIT) this.steps.shift();
      this.at = this.steps.length - 1;
    }
    this.save();
  }

  // Replaces the current step's effect (the server's form of it, or an edit it refused in
  // part), and its name when `note` is given: "... (not applied)".
  amend(effect, note = '') {
    if (this.at < 0) return;
    this.steps[this.at].effect = structuredClone(effect);
    if (note && !this.steps[this.at].name.endsWith(note)) this.steps[this.at].name += ` ${note}`;
    this.save();
  }

  // The effect of step `index`, which becomes the current one; null when there is none.
  goTo(index) {
    if (index < 0 || index >= this.steps.length || index === this.at) return null;
    this.at = index;
    this.save();
    return structuredClone(this.steps[index].effect);
  }

  undo() { return this.goTo(this.at - 1); }
  redo() { return this.goTo(this.at + 1); }
  canUndo() { return this.at > 0; }
  canRedo() { return this.at < this.steps.length - 1; }

  load() {
    if (!this.storageKey) return null;
    try {
      const kept = JSON.parse(sessionStorage.getItem(this.storageKey) || 'null');
      return kept && Array.isArray(kept.steps) && kept.steps[kept.at] ? kept : null;
    } catch (error) {
      return null;
    }
  }

  // Keeps the list soon: a burst of edits (a drag) writes it once, and leaving the page writes
  // what is still due.
  save() {
    if (!this.storageKey || this.saveTimer) return;
    if (!this.flushOnLeave) {
      this.flushOnLeave = () => this.flush();
      window.addEventListener('pagehide', this.flushOnLeave);
    }
    this.saveTimer = setTimeout(() => this.flush(), SAVE_DELAY_MS);
  }

  // Keeps the list now; when the tab's storage is full the oldest steps go first.
  flush() {
    clearTimeout(this.saveTimer);
    this.saveTimer = null;
    if (!this.storageKey) return;
    for (;;) {
      try {
        sessionStorage.setItem(this.storageKey, jsonText({ steps: this.steps, at: this.at }));
        return;
      } catch (error) {
        if (this.at <= 0) return;
        this.steps.shift();
        this.at -= 1;
      }
    }
  }
}
