// The field's grid: its step follows the zoom, and positions snap to it in decimal steps.

// The smallest grid line spacing, in CSS pixels.
const MIN_SPACING = 20;

// The grid step in plane units at `scale` pixels per unit: 1, 2 or 5 times a power of ten,
// the smallest that shows at least MIN_SPACING pixels apart.
export function gridStep(scale) {
  const least = MIN_SPACING / scale;
  const power = 10 ** Math.floor(Math.log10(least));
  for (const factor of [1, 2, 5, 10]) {
    if (factor * power >= least) return Number((factor * power).toPrecision(1));
  }
  return 10 * power;
}

// `value` rounded to the nearest multiple of `step`, written with no more decimals than the step.
export function snapTo(value, step) {
  const decimals = Math.max(0, Math.ceil(-Math.log10(step) - 1e-9));
  const snapped = Number((Math.round(value / step) * step).toFixed(Math.min(decimals, 15)));
  return Object.is(snapped, -0) ? 0 : snapped;
}
