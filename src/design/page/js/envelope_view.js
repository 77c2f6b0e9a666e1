// The envelope's factor drawn as a curve over the distance from the element.

export function drawEnvelope(canvas, factors, distance, modulated) {
  const ctx = canvas.getContext('2d');
  const { width, height } = canvas;
  ctx.clearRect(0, 0, width, height);
  const values = factors.filter((value) => value !== null);
  ctx.fillStyle = '#8b96a3';
  ctx.font = '11px system-ui, sans-serif';
  if (values.length === 0) {
    ctx.fillText('no curve', 8, 16);
    return;
  }
  const low = Math.min(0, ...values);
  const high = Math.max(1, ...values);
  const left = 34;
  const right = width - 8;
  const top = 8;
  const bottom = height - 20;
  const yOf = (value) => bottom - (value - low) / (high - low) * (bottom - top);
  ctx.strokeStyle = '#323943';
  ctx.beginPath();
  ctx.moveTo(left, top);
  ctx.lineTo(left, bottom);
  ctx.lineTo(right, bottom);
  ctx.moveTo(left, yOf(1));
  ctx.lineTo(right, yOf(1));
  ctx.stroke();
  ctx.fillText(high.toPrecision(3), 2, top + 8);
  ctx.fillText(low.toPrecision(3), 2, bottom);
  ctx.fillText('0', left, height - 6);
  ctx.fillText(`${distance.toPrecision(4)}`, right - 36, height - 6);
  ctx.fillText(modulated ? 'modulated' : 'not modulated: factor unused', left + 40, height - 6);
  ctx.strokeStyle = modulated ? '#5fb3ff' : '#5f6b78';
  ctx.lineWidth = 1.5;
  ctx.beginPath();
  let open = false;
  factors.forEach((value, k) => {
    if (value === null) {
      open = false;
      return;
    }
    const x = left + (right - left) * k / (factors.length - 1);
    if (open) ctx.lineTo(x, yOf(value)); else ctx.moveTo(x, yOf(value));
    open = true;
  });
  ctx.stroke();
}
