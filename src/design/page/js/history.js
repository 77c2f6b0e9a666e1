// Undo and redo over whole effects: each step keeps the effect as it was before one edit
// (a whole drag is one edit).
const LIMIT = 200;

export class History {
  constructor() {
    this.undoStack = [];
    this.redoStack = [];
  }

  // Records `before`, the effect an edit is about to change; a new edit ends any redo.
  record(before) {
    this.undoStack.push(structuredClone(before));
    if (this.undoStack.length > LIMIT) this.undoStack.shift();
    this.redoStack = [];
  }

  // The effect to go back to from `current`, or null.
  undo(current) {
    if (this.undoStack.length === 0) return null;
    this.redoStack.push(structuredClone(current));
    return this.undoStack.pop();
  }

  redo(current) {
    if (this.redoStack.length === 0) return null;
    this.undoStack.push(structuredClone(current));
    return this.redoStack.pop();
  }

  canUndo() { return this.undoStack.length > 0; }
  canRedo() { return this.redoStack.length > 0; }
}
