/*
 * Pins down the values a new document starts with and the ones that Reset puts back. The second
 * test changes the settings through the document and its tracer, calls Reset once, then checks the
 * restored fields first and the preserved ones after them. A field that moves from one group to
 * the other therefore fails here.
 */
#include "document/effect_document.h"

#include <gtest/gtest.h>

#include "flow/source.h"
#include "integrate/adaptive_rk4_integrator.h"

namespace {

// Exact comparison is right here because the sides are stored constants, not results of
// arithmetic.
void ExpectRect(const Rect& rect, double minX, double minY, double maxX, double maxY) {
  EXPECT_EQ(rect.minX, minX);
  EXPECT_EQ(rect.minY, minY);
  EXPECT_EQ(rect.maxX, maxX);
  EXPECT_EQ(rect.maxY, maxY);
}

TEST(EffectDocument, NewDocumentHoldsEveryDefault) {
  EffectDocument document;
  EXPECT_EQ(document.tracer().GetIntegratorKind(), 3);
  // The kind is only a number, which SetIntegratorKind stores even when no integrator can be made
  // for it. The cast checks that the object really matches it.
  EXPECT_NE(dynamic_cast<AdaptiveRK4Integrator*>(document.tracer().GetIntegrator()), nullptr);
  EXPECT_EQ(document.accuracy, 1);
  EXPECT_EQ(document.steps, 5);
  EXPECT_EQ(document.tracer().timeStep, 2.0);
  EXPECT_EQ(document.tracer().tolerance, 1e-5);
  EXPECT_EQ(document.tracer().maxTracePoints, 200);
  EXPECT_EQ(document.tracer().lineCount, 0);
  EXPECT_EQ(document.tracer().point.x, 0.0);
  EXPECT_EQ(document.tracer().point.y, 0.0);
  ExpectRect(document.tracer().traceBounds, 0.0, 0.0, 640.0, 480.0);
  ExpectRect(document.domain, 0.0, 0.0, 640.0, 480.0);
  EXPECT_EQ(document.auxInt1, 0);
  EXPECT_EQ(document.auxInt2, 0);
  EXPECT_EQ(document.auxInt3, 6579300);
  EXPECT_EQ(document.auxInt4, 16777215);
  EXPECT_EQ(document.auxFlag, 1);
  EXPECT_EQ(document.version, 1);
  EXPECT_EQ(document.author, "");
  EXPECT_EQ(document.description, "");
  EXPECT_EQ(document.settings, "");
  EXPECT_EQ(document.extraInfo, "");
  // SetIntegratorKind binds these two evaluators to each integrator it makes, so they must be set
  // in a new document.
  EXPECT_NE(document.tracer().velocityX, nullptr);
  EXPECT_NE(document.tracer().velocityY, nullptr);
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = document.elements().List(position);
    // Positions count from 1 but kinds from 0, so list 1 holds kind 0 and list 4 holds kind 3.
    EXPECT_EQ(list.kind, position - 1) << "list " << position;
    EXPECT_EQ(list.count, 0) << "list " << position;
    // The array is allocated by the first Append, so an empty new list has none.
    EXPECT_EQ(list.items, nullptr) << "list " << position;
  }
}

// Reset restores exactly its own fields: everything it does not name keeps the value it had.
TEST(EffectDocument, ResetRestoresItsSettingsAndLeavesEverythingElse) {
  EffectDocument document;
  // Each value set from here on differs from its default; otherwise the checks after Reset could
  // not tell a restored field from an untouched one.
  document.tracer().tolerance = 0.001;
  document.tracer().maxTracePoints = 50;
  document.tracer().traceBounds = Rect{1.0, 2.0, 3.0, 4.0};
  document.domain = Rect{5.0, 6.0, 7.0, 8.0};
  document.tracer().timeStep = 0.5;
  document.auxInt2 = 9;
  document.auxInt3 = 10;
  document.auxInt4 = 11;
  document.auxFlag = 0;
  document.steps = 12;
  document.accuracy = 0;
  document.tracer().SetIntegratorKind(0);
  // Fields that Reset leaves alone:
  document.tracer().point = Vec2{13.0, 14.0};
  document.tracer().SetLineCount(4);
  document.auxInt1 = 15;
  document.version = 16;
  document.author = "an author";
  document.description = "a description";
  document.settings = "the settings";
  document.extraInfo = "more";
  // This reference is used again after Reset, so the test also relies on the list object staying
  // in place.
  ElementList& sources = document.elements().List(2);
  sources.Append();
  sources[0].Set(6.0, Vec2{17.0, 18.0});

  document.Reset();

  EXPECT_EQ(document.tracer().maxTracePoints, 200);
  // The tolerance keeps the value set above, although the trace limit, the bounds and the time
  // step beside it go back to their defaults.
  EXPECT_EQ(document.tracer().tolerance, 0.001);
  ExpectRect(document.tracer().traceBounds, 0.0, 0.0, 640.0, 480.0);
  ExpectRect(document.domain, 0.0, 0.0, 640.0, 480.0);
  EXPECT_EQ(document.tracer().timeStep, 2.0);
  EXPECT_EQ(document.auxInt2, 0);
  // The same value as the 6579300 checked in a new document, written in hex.
  EXPECT_EQ(document.auxInt3, 0x646464);
  EXPECT_EQ(document.auxInt4, 0xFFFFFF);
  EXPECT_EQ(document.auxFlag, 1);
  EXPECT_EQ(document.steps, 5);
  EXPECT_EQ(document.accuracy, 1);
  EXPECT_EQ(document.tracer().GetIntegratorKind(), 3);
  EXPECT_NE(dynamic_cast<AdaptiveRK4Integrator*>(document.tracer().GetIntegrator()), nullptr);

  EXPECT_EQ(document.tracer().point.x, 13.0);
  EXPECT_EQ(document.tracer().point.y, 14.0);
  EXPECT_EQ(document.tracer().lineCount, 4);
  EXPECT_EQ(document.auxInt1, 15);
  EXPECT_EQ(document.version, 16);
  EXPECT_EQ(document.author, "an author");
  EXPECT_EQ(document.description, "a description");
  EXPECT_EQ(document.settings, "the settings");
  EXPECT_EQ(document.extraInfo, "more");
  // Stops the test before the index below if the element is gone.
  ASSERT_EQ(sources.count, 1);
  auto* source = dynamic_cast<Source*>(&sources[0]);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->strength, 6.0);
  EXPECT_EQ(source->position.x, 17.0);
  EXPECT_EQ(source->position.y, 18.0);
}

}  // namespace
