#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EffectDocument;

// One field of a document by name, with an exact rendering of its value (doubles by their bits,
// so that -0, NaN payloads and the last place all count).
struct FieldValue {
  std::string name;
  std::string value;
};

// Every field an effect file sets, in file order: settings, the integrator's class, each list's
// kind and count, each element's class, stored fields, all 34 envelope fields and derived
// constants, the trailer and the four texts.
std::vector<FieldValue> DocumentFields(const EffectDocument& document);

// Success when the two documents agree in every field of DocumentFields; otherwise lists the
// fields that differ.
::testing::AssertionResult SameFields(const EffectDocument& expected, const EffectDocument& actual);

// The exact rendering DocumentFields uses for a double.
std::string RenderDouble(double value);
