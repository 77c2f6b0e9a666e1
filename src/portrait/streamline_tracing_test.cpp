// Streamlines for the portrait: closed around a vortex, across a stream in the direction of
// flow, and kept apart on the page.

#include "portrait/streamline_tracing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "document/effect_document.h"
#include "portrait/portrait_layout.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"

namespace {

EffectRecipe Traced(int32_t kind) {
  EffectRecipe recipe;
  recipe.integratorKind = kind;
  recipe.timeStep = 1.0;
  return recipe;
}

struct Portrayed {
  EffectDocument document;
  PortraitLayout layout;
  std::vector<Vec2> starts;
  std::vector<Streamline> lines;
};

void Trace(const EffectRecipe& recipe, int32_t lines, Portrayed& out) {
  LoadEffectBytes(out.document, BuildEffectBytes(recipe));
  out.layout = PortraitLayout::For(out.document.domain, 640, 0);
  out.starts = StreamlineStarts(out.document, lines);
  out.lines = TraceStreamlines(out.document, out.starts, out.layout);
}

// Lines that run into a sink end soon after they stop moving on the page: the tail of points
// within half a page unit of a line's end is at most two stall windows (32 points each) long,
// not the hundreds that the steps jumping about the singular point would add.
TEST(StreamlineTracing, LinesEndSoonAfterTheyStallInASink) {
  EffectRecipe recipe = Traced(3);
  recipe.timeStep = 2.0;
  ElementRecipe sink;
  sink.x = 320;
  sink.y = 240;
  sink.strength = -40;
  recipe.lists[1].push_back(sink);
  Portrayed p;
  Trace(recipe, 8, p);
  ASSERT_FALSE(p.lines.empty());
  const double halfUnit = 0.5 / p.layout.PageScale();
  int stalled = 0;
  for (const Streamline& line : p.lines) {
    const Vec2 end = line.points.back();
    std::size_t tail = 0;
    while (tail < line.points.size() &&
           Length(Difference(line.points[line.points.size() - 1 - tail], end)) <= halfUnit)
      ++tail;
    EXPECT_LE(tail, 64u);
    if (tail > 16) ++stalled;
  }
  EXPECT_GT(stalled, 0) << "some line ends in the sink";
}

TEST(StreamlineTracing, LinesAroundAVortexCloseOnCirclesAndTurnWithIt) {
  EffectRecipe recipe = Traced(2);
  ElementRecipe vortex;
  vortex.x = 200;
  vortex.y = 300;
  vortex.strength = 2000;  // turns clockwise
  recipe.lists[3].push_back(vortex);
  Portrayed p;
  Trace(recipe, 6, p);
  int closed = 0;
  for (const Streamline& line : p.lines) {
    if (!line.closed) continue;
    ++closed;
    double low = 1e9, high = 0, turned = 0;
    for (std::size_t i = 0; i < line.points.size(); ++i) {
      const Vec2 a = Difference(line.points[i], {200, 300});
      const Vec2 b = Difference(line.points[(i + 1) % line.points.size()], {200, 300});
      low = std::min(low, Length(a));
      high = std::max(high, Length(a));
      turned += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    }
    EXPECT_LT(high - low, 0.01 * high) << "a circle about the vortex";
    EXPECT_NEAR(turned, -2 * 3.141592653589793, 1e-6) << "once round, clockwise in the plane";
  }
  EXPECT_GE(closed, 3);
}

TEST(StreamlineTracing, LinesAcrossAStreamRunFromEdgeToEdgeWithTheFlow) {
  EffectRecipe recipe = Traced(0);
  ElementRecipe stream;
  stream.strength = 3.0;
  stream.angle = 3.141592653589793;  // to the left
  stream.x = -1000;                  // the lines around it start outside and give none
  recipe.lists[0].push_back(stream);
  Portrayed p;
  Trace(recipe, 5, p);
  ASSERT_EQ(p.lines.size(), 5u) << "one per grid row: the other starts of a row lie on its line";
  for (const Streamline& line : p.lines) {
    EXPECT_FALSE(line.closed);
    EXPECT_GE(line.points.front().x, 640.0) << "starts where the flow comes in";
    EXPECT_LE(line.points.back().x, 0.0) << "ends where it leaves";
    for (std::size_t i = 1; i < line.points.size(); ++i)
      EXPECT_LT(line.points[i].x, line.points[i - 1].x);
  }
}

// Many start points about a source: later lines never come within 4 page units of earlier
// ones, and starts that lie within 10 units of a line give none.
TEST(StreamlineTracing, LinesKeepApartOnThePage) {
  EffectRecipe recipe = Traced(2);
  ElementRecipe source;
  source.x = 320;
  source.y = 240;
  source.strength = 3000;
  recipe.lists[1].push_back(source);
  Portrayed p;
  Trace(recipe, 24, p);
  EXPECT_LT(p.lines.size(), p.starts.size());
  for (std::size_t later = 1; later < p.lines.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      for (const Vec2& a : p.lines[later].points) {
        for (const Vec2& b : p.lines[earlier].points) {
          ASSERT_GE(Length(Difference(p.layout.ToPage(a), p.layout.ToPage(b))), 4.0)
              << "line " << later << " comes close to line " << earlier;
        }
      }
    }
  }
}

TEST(StreamlineTracing, StartsCircleEveryElementBeforeTheGrid) {
  EffectRecipe recipe = Traced(0);
  ElementRecipe vortex;
  vortex.x = 100;
  vortex.y = 50;
  recipe.lists[3].push_back(vortex);
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(recipe));
  const std::vector<Vec2> starts = StreamlineStarts(document, 4);
  ASSERT_EQ(starts.size(), 4u + 16u);
  const double ring = 480.0 / 16.0;
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(Length(Difference(starts[k], {100, 50})),
                ring * (0.5 + static_cast<double>(k) / 4.0), 1e-9);
  }
  EXPECT_EQ(starts[4].x, 80.0);
  EXPECT_EQ(starts[4].y, 420.0);
  EXPECT_EQ(starts[19].x, 560.0);
  EXPECT_EQ(starts[19].y, 60.0);
}

}  // namespace
