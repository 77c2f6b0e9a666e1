// Tracing a document's field backwards through a reversed view, leaving its own field alone.

#include "portrait/reversed_field.h"

#include <gtest/gtest.h>

#include "document/effect_document.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"

namespace {

TEST(ReversedField, TracesAgainstTheFlowAndLeavesTheForwardFieldInPlace) {
  EffectRecipe recipe;
  recipe.integratorKind = 0;
  recipe.timeStep = 1.0;
  ElementRecipe stream;
  stream.strength = 2.0;
  recipe.lists[0].push_back(stream);
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(recipe));
  document.tracer().SetLineCount(1);
  // Kept to show later that a reversed trace does not swap the document's own integrator.
  const Integrator* forward = document.tracer().GetIntegrator();
  ReversedField reversed(document);
  reversed.TraceLine({100.0, 50.0}, 0);
  // Node 0 is the start and node 1 the first step: 100 - 2.0 * 1.0 = 98.
  EXPECT_EQ(document.tracer().Line(0).GetValue(1, 0), 98.0) << "one Euler step against the stream";
  EXPECT_EQ(document.tracer().GetIntegrator(), forward);
  EXPECT_EQ(document.tracer().GetIntegratorKind(), 0);
  // The forward trace uses the same list, so its result replaces the reversed one: 100 + 2 = 102.
  document.tracer().TraceLine({100.0, 50.0}, 0);
  EXPECT_EQ(document.tracer().Line(0).GetValue(1, 0), 102.0) << "with the stream";
  // Reusing the view after a forward trace shows that its direction does not depend on which trace
  // ran last.
  reversed.TraceLine({100.0, 50.0}, 0);
  EXPECT_EQ(document.tracer().Line(0).GetValue(1, 0), 98.0) << "the view still runs backwards";
}

}  // namespace
