// Values that pfdtool build accepts but flowtab would refuse, or that make a table or a
// streamline meaningless: key path -> warning shown beside the field.
import { elementsOf, elementPath, realValue } from './effect_model.js';

function isInteger(value, low, high) {
  return Number.isInteger(value) && value >= low && value <= high;
}

function checkRect(warnings, rect, name, what) {
  if (!rect) return;
  for (const side of ['minX', 'minY', 'maxX', 'maxY']) {
    if (!Number.isFinite(realValue(rect[side]))) warnings.set(`${name}.${side}`, 'not a finite number');
  }
  if (!(realValue(rect.maxX) > realValue(rect.minX))) warnings.set(`${name}.maxX`, `${what} has no width: maxX must exceed minX`);
  if (!(realValue(rect.maxY) > realValue(rect.minY))) warnings.set(`${name}.maxY`, `${what} has no height: maxY must exceed minY`);
}

export function effectWarnings(effect) {
  const warnings = new Map();
  if (effect.version !== 1) warnings.set('version', 'flowtab reads only effect files of version 1');
  if (!isInteger(effect.accuracy, 0, 3)) {
    warnings.set('accuracy', 'flowtab refuses an effect whose accuracy is outside 0 to 3');
  }
  if (!isInteger(effect.integratorKind, 0, 3)) {
    warnings.set('integratorKind', 'no integrator of this kind: no streamline can be traced');
  }
  const timeStep = realValue(effect.timeStep);
  if (!(timeStep > 0) || !Number.isFinite(timeStep)) {
    warnings.set('timeStep', 'flowtab takes only finite time steps above 0 (-t)');
  }
  if (!(effect.steps >= 1)) warnings.set('steps', 'fewer than 1 step: each cell makes a single step (flowtab -s refuses this)');
  if (effect.integratorKind === 3 && !(realValue(effect.tolerance) > 0)) {
    warnings.set('tolerance', 'the adaptive integrator needs a tolerance above 0');
  }
  if (!(effect.maxTracePoints >= 1)) warnings.set('maxTracePoints', 'streamlines stop after two points');
  checkRect(warnings, effect.domain, 'domain', 'the table rectangle');
  checkRect(warnings, effect.traceBounds, 'traceBounds', 'the trace bounds');
  for (const element of elementsOf(effect)) {
    const path = elementPath(element);
    const item = element.item;
    for (const key of ['strength', 'angle']) {
      if (item[key] !== undefined && !Number.isFinite(realValue(item[key]))) {
        warnings.set(`${path}.${key}`, 'not a finite number: the flow is undefined everywhere');
      }
    }
    if (item.position) {
      for (const axis of ['x', 'y']) {
        if (!Number.isFinite(realValue(item.position[axis]))) warnings.set(`${path}.position.${axis}`, 'not a finite number');
      }
    }
  }
  return warnings;
}
