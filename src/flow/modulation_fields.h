#pragma once

// The 34 fields of a modulation block in file order, each with its name. Read, Write and the
// companion tool's JSON form all walk this one list, so they cannot drift apart.
// Centres appear as two fields, "<name>.x" and "<name>.y".
template <typename Block, typename Visitor>
void VisitModulationFields(Block& m, Visitor&& visit) {
  visit("useCosine", m.useCosine);
  visit("useLog", m.useLog);
  visit("useExp", m.useExp);
  visit("useLinear", m.useLinear);
  visit("usePower", m.usePower);
  visit("useRandom", m.useRandom);
  visit("cosineExtra1", m.cosineExtra1);
  visit("cosineOffset", m.cosineOffset);
  visit("cosineAmplitude", m.cosineAmplitude);
  visit("cosineFrequency", m.cosineFrequency);
  visit("cosineExtra2", m.cosineExtra2);
  visit("cosineCentre.x", m.cosineCentre.x);
  visit("cosineCentre.y", m.cosineCentre.y);
  visit("logScale", m.logScale);
  visit("logCentre.x", m.logCentre.x);
  visit("logCentre.y", m.logCentre.y);
  visit("expOffset", m.expOffset);
  visit("expScale", m.expScale);
  visit("expCentre.x", m.expCentre.x);
  visit("expCentre.y", m.expCentre.y);
  visit("linearExtra1", m.linearExtra1);
  visit("linearOffset", m.linearOffset);
  visit("linearScale", m.linearScale);
  visit("linearExtra2", m.linearExtra2);
  visit("linearCentre.x", m.linearCentre.x);
  visit("linearCentre.y", m.linearCentre.y);
  visit("powerOffset", m.powerOffset);
  visit("powerScale", m.powerScale);
  visit("powerExponent", m.powerExponent);
  visit("powerCentre.x", m.powerCentre.x);
  visit("powerCentre.y", m.powerCentre.y);
  visit("randomExtra", m.randomExtra);
  visit("randomOffset", m.randomOffset);
  visit("randomScale", m.randomScale);
}
