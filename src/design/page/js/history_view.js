// The history panel: the edit steps by name, the current one marked and those after it (which
// Redo brings back) dimmed; a click on a step goes back or forward to it.
export class HistoryView {
  constructor(container, onStep) {
    this.container = container;
    this.onStep = onStep;
    this.signature = '';
  }

  update(history) {
    const last = history.steps[history.steps.length - 1];
    const signature = `${history.steps.length} ${history.at} ${last ? last.name : ''}`;
    if (signature === this.signature) return;
    this.signature = signature;
    const rows = history.steps.map((step, index) => {
      const row = document.createElement('li');
      row.textContent = step.name;
      row.dataset.step = String(index);
      row.classList.toggle('current', index === history.at);
      row.classList.toggle('ahead', index > history.at);
      row.addEventListener('click', () => this.onStep(index));
      return row;
    });
    this.container.replaceChildren(...rows);
    const current = this.container.querySelector('.current');
    // The list scrolls by itself (its height is limited), never the panel around it.
    if (current) this.container.scrollTop = current.offsetTop - this.container.offsetTop - this.container.clientHeight / 2;
  }
}
