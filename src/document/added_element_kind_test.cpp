// A kind added by its own files alone (tests/support/spiral.*, built into this test binary
// only): the registry knows it, an effect file stores and loads it, and both table kernels, on
// every vector path and thread count, compute the same table with it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/effect_document.h"
#include "flow/element_registry.h"
#include "support/document_io.h"
#include "support/spiral.h"
#include "table/lane_path.h"
#include "table/table_engine.h"

namespace {

constexpr int32_t kSpiralCode = CodeOf(Spiral::kKind);

// An effect whose first list holds spirals (one of them with a random envelope) after a
// vortex list of its own, saved as an effect file.
std::string SpiralEffect(int32_t accuracy) {
  EffectDocument document;
  document.accuracy = accuracy;
  document.steps = 3;
  document.timeStep = 1.5;
  ElementList& spirals = document.List(1);
  spirals.kind = kSpiralCode;
  const struct {
    Vec2 at;
    double strength, pitch;
    bool random;
  } placed[] = {
      {{150, 240}, 900, 0.4, false}, {{470, 250}, -700, -0.25, true}, {{320, 90}, 400, 1.5, false}};
  for (const auto& p : placed) {
    spirals.Append();
    auto& spiral = static_cast<Spiral&>(spirals[spirals.count - 1]);
    spiral.pitch = p.pitch;
    if (p.random) {
      spiral.modulated = 1;
      spiral.modulation.useRandom = 1;
      spiral.modulation.randomScale = 0.5;
      spiral.modulation.randomOffset = 0.75;
    }
    spiral.Set(p.strength, p.at);
  }
  ElementList& vortices = document.List(4);
  vortices.Append();
  vortices[0].Set(300, {330, 260});
  return SaveEffectBytes(document);
}

TEST(AddedElementKind, TheRegistryKnowsIt) {
  EXPECT_TRUE(IsElementKind(kSpiralCode));
  EXPECT_EQ(MakeElement(kSpiralCode)->Kind(), Spiral::kKind);
  EXPECT_EQ(ElementKinds().back().name, std::string("Spiral"));
}

TEST(AddedElementKind, AnEffectFileStoresAndLoadsIt) {
  const std::string bytes = SpiralEffect(2);
  EffectDocument loaded;
  ASSERT_EQ(LoadEffectBytes(loaded, bytes), static_cast<long>(bytes.size()));
  ASSERT_TRUE(loaded.IsComplete());
  const ElementList& spirals = loaded.List(1);
  ASSERT_EQ(spirals.kind, kSpiralCode);
  ASSERT_EQ(spirals.count, 3);
  const auto& second = dynamic_cast<const Spiral&>(spirals[1]);
  EXPECT_EQ(second.pitch, -0.25);
  EXPECT_EQ(second.strength, -700.0);
  EXPECT_EQ(second.strengthOver2Pi, -700.0 * 0.1591549430918955);
  EXPECT_EQ(SaveEffectBytes(loaded), bytes);
}

struct Compiled {
  std::string cells;
  uint32_t randomState = 0;
};

Compiled CompileWith(const std::string& effect, const EngineOptions& options) {
  EffectDocument document;
  LoadEffectBytes(document, effect);
  const CompileSettings settings{document.domain, document.steps, document.timeStep,
                                 document.accuracy, document.tolerance};
  flow::Random random;
  const std::vector<TableCell> cells = CompileCells(
      document.elements(), settings, CellMapping{OOB_WRAP, 37, 23, 0, 0}, options, random);
  Compiled compiled;
  for (const TableCell& cell : cells) {
    compiled.cells += std::to_string(cell.column) + "," + std::to_string(cell.row) + ";";
  }
  compiled.randomState = random.state();
  return compiled;
}

TEST(AddedElementKind, BothKernelsOnEveryPathComputeTheSameTable) {
  for (int32_t accuracy = 0; accuracy < 4; ++accuracy) {
    const std::string effect = SpiralEffect(accuracy);
    const Compiled reference = CompileWith(effect, {1, TableKernel::kReference});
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
        const Compiled flat = CompileWith(effect, {threads, TableKernel::kFlat, path, 0.0});
        EXPECT_TRUE(flat.cells == reference.cells);
        EXPECT_EQ(flat.randomState, reference.randomState);
      }
    }
  }
}

}  // namespace
