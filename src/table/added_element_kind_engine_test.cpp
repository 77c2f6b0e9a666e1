// The table engine with a kind added by its own files alone (tests/support/spiral.*, built
// into this test binary only): both kernels, on every vector path and thread count, compute
// the same cells and leave the generator in the same state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flow/element_set.h"
#include "flow/random_generator.h"
#include "support/spiral_field.h"
#include "table/lane_path.h"
#include "table/table_engine.h"

namespace {

struct Compiled {
  std::string cells;
  uint32_t randomState = 0;
};

// The cells of a 37 x 23 grid over the default rectangle, 3 steps of 1.5 per cell.
Compiled CompileWith(const ElementSet& elements, int32_t accuracy, const EngineOptions& options) {
  const CompileSettings settings{Rect{0.0, 0.0, 640.0, 480.0}, 3, 1.5, accuracy, 1e-5};
  flow::Random random;
  const std::vector<TableCell> cells =
      CompileCells(elements, settings, CellMapping{OOB_WRAP, 37, 23, 0, 0}, options, random);
  Compiled compiled;
  for (const TableCell& cell : cells) {
    compiled.cells += std::to_string(cell.column) + "," + std::to_string(cell.row) + ";";
  }
  compiled.randomState = random.state();
  return compiled;
}

// Both kernels at every accuracy; the flat one on every vector path and thread count.
void ExpectEveryPathComputesTheReference(const ElementSet& elements) {
  for (int32_t accuracy = 0; accuracy < 4; ++accuracy) {
    const Compiled reference = CompileWith(elements, accuracy, {1, TableKernel::kReference});
    EXPECT_NE(reference.randomState, flow::kFreshRandomState) << "the random spiral drew";
    std::string standingStill;
    for (int32_t j = 0; j < 23; ++j) {
      for (int32_t i = 0; i < 37; ++i)
        standingStill += std::to_string(i) + "," + std::to_string(j) + ";";
    }
    EXPECT_NE(reference.cells, standingStill) << "the spirals move the points";
    for (VectorPath path : {VectorPath::kWidest, VectorPath::kScalar, VectorPath::kSse2,
                            VectorPath::kAvx2, VectorPath::kAvx512}) {
      if (path != VectorPath::kWidest && AvailableVectorPath(path) != path) continue;
      for (int32_t threads : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "accuracy " << accuracy << ", path "
                                        << static_cast<int>(path) << ", " << threads << " threads");
        const Compiled flat =
            CompileWith(elements, accuracy, {threads, TableKernel::kFlat, path, 0.0});
        EXPECT_TRUE(flat.cells == reference.cells);
        EXPECT_EQ(flat.randomState, reference.randomState);
      }
    }
  }
}

TEST(AddedElementKind, BothKernelsOnEveryPathComputeTheSameTable) {
  ElementSet elements;
  PlaceSpirals(elements);
  ExpectEveryPathComputesTheReference(elements);
}

// The spirals' list is visited between the third list and the fourth, whose elements have
// random envelopes too: each lane's draws stay in visit order across the added kind.
TEST(AddedElementKind, RandomEnvelopesAroundTheAddedKindKeepTheirOrder) {
  ElementSet elements;
  PlaceSpirals(elements, 2);
  for (int position : {3, 4, 3, 4}) {
    ElementList& list = elements.List(position);
    list.Append();
    FlowElement& element = list[list.count - 1];
    element.Set(position == 3 ? 250.0 : -300.0, {90.0 * position, 60.0 * list.count});
    element.modulated = 1;
    element.modulation.useRandom = 1;
    element.modulation.randomScale = 1.5;
    element.modulation.useLinear = 1;
    element.modulation.linearCentre = {200.0, 200.0};
    element.modulation.linearScale = 0.01;
  }
  ExpectEveryPathComputesTheReference(elements);
}

}  // namespace
