// EffectDocument::CompileTable: the table and the generator's draws of the document's own
// settings against an independent computation, and the document as the compile leaves it.

#include "document/effect_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <typeinfo>

#include "base/file_handle.h"
#include "flow/random_generator.h"
#include "integrate/adaptive_rk4_integrator.h"
#include "integrate/euler_integrator.h"
#include "integrate/midpoint_integrator.h"
#include "integrate/rk4_integrator.h"
#include "support/compiled_table.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"
#include "support/generated_effect.h"
#include "support/memory_stream.h"
#include "support/reference_table.h"
#include "support/stdout_capture.h"

namespace {

// Runs CompileTable on `document` with `run`, writing into memory and capturing standard output.
CompiledTable CompileToMemory(EffectDocument& document, const TableRun& run) {
  MemoryStream out;
  CompiledTable result;
  StdoutCapture capture;
  result.written = document.CompileTable(out.stream(), RequestOf(run), EngineOptions{});
  result.progress = capture.Finish();
  result.randomState = document.tracer().random.state();
  result.bytes = out.Finish();
  return result;
}

// The document compiles with the domain, steps, time step, accuracy and tolerance it loaded,
// starting from its tracer's generator and leaving the generator where the last cell did.
class DocumentCompileTest : public testing::TestWithParam<int> {};

TEST_P(DocumentCompileTest, TableAndDrawsEqualTheReferenceComputation) {
  const int n = GetParam();
  const GeneratedCase c = GenerateCase(static_cast<uint64_t>(7000 + n), {1, n % 4, (n / 4) % 4});
  SCOPED_TRACE(c.label);
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(c.recipe));
  document.tracer().random = flow::Random(c.randomState);
  const ReferenceTable expected = ComputeReferenceTable(c.recipe, c.run, c.randomState);
  const CompiledTable actual = CompileToMemory(document, c.run);
  EXPECT_TRUE(actual.bytes == expected.bytes) << "the tables differ";
  EXPECT_EQ(actual.randomState, expected.randomState) << "a different number of random draws";
  EXPECT_TRUE(actual.written);
}

INSTANTIATE_TEST_SUITE_P(GeneratedEffects, DocumentCompileTest, testing::Range(0, 24));

// After compiling, the forward evaluators are back, bound to the point and the elements, and
// the integrator is a new one of kind `accuracy` with the initial step size 0.
TEST(CompileTableStateTest, RestoresForwardEvaluatorsAndAFreshIntegrator) {
  const std::type_info* const kinds[] = {&typeid(EulerIntegrator), &typeid(MidpointIntegrator),
                                         &typeid(RK4Integrator), &typeid(AdaptiveRK4Integrator)};
  for (int32_t accuracy = 0; accuracy < 4; ++accuracy) {
    SCOPED_TRACE(accuracy);
    EffectRecipe recipe;
    recipe.accuracy = accuracy;
    recipe.integratorKind = 3 - accuracy;
    recipe.lists[1].push_back(ElementRecipe{});  // a source of strength 1 at the origin
    EffectDocument document;
    LoadEffectBytes(document, BuildEffectBytes(recipe));
    TableRun run;
    run.format = FORMAT_LINUX_MAC;
    run.tableWidth = 3;
    run.tableHeight = 2;
    CompileToMemory(document, run);
    EXPECT_EQ(document.tracer().GetIntegratorKind(), accuracy);
    ASSERT_NE(document.tracer().GetIntegrator(), nullptr);
    const Integrator& integrator = *document.tracer().GetIntegrator();
    EXPECT_EQ(typeid(integrator), *kinds[accuracy]);
    EXPECT_EQ(integrator.StepSize(), 0.0);
    if (accuracy == 3) {
      EXPECT_EQ(static_cast<const AdaptiveRK4Integrator&>(integrator).Tolerance(), 1e-6);
    }
    EXPECT_EQ(document.tracer().velocityX, &document.forwardField().X());
    EXPECT_EQ(document.tracer().velocityY, &document.forwardField().Y());
    EXPECT_EQ(document.forwardField().direction(), FieldDirection::kForward);
    EXPECT_EQ(document.tracer().velocityX->Variable(), &document.tracer().point.x);
    EXPECT_EQ(document.tracer().velocityY->Variable(), &document.tracer().point.y);
    document.tracer().point = Vec2{3.0, 4.0};
    EXPECT_EQ(document.tracer().velocityX->Evaluate(), 0.01909859317102746);
    EXPECT_EQ(document.tracer().velocityY->Evaluate(), 0.02546479089470328);
  }
}

// Unbuffered, the full device refuses the first row: no progress, and the random draws show
// that only that row was computed (320 cells of 6 midpoint steps of 2 sweeps).
TEST(CompileTableStateTest, StopsAtAShortWrite) {
  const FileHandle fullFile = FileHandle::Open("/dev/full", "wb");
  std::FILE* full = fullFile.get();
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  std::setvbuf(full, nullptr, _IONBF, 0);
  ElementRecipe element;
  element.modulated = 1;
  element.flags[EnvelopeFlag::kUseRandom] = 1;
  element.block[EnvelopeField::kRandomOffset] = 1.0;
  element.block[EnvelopeField::kRandomScale] = 0.0;
  EffectRecipe recipe;
  recipe.lists[0] = {element};
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(recipe));
  StdoutCapture capture;
  const bool written = document.CompileTable(full, TableRequest{}, EngineOptions{});
  const std::string progress = capture.Finish();
  EXPECT_FALSE(written);
  EXPECT_EQ(progress, "");
  uint32_t state = 1;
  for (int draw = 0; draw < 320 * 6 * 2; ++draw) state = state * 214013u + 2531011u;
  EXPECT_EQ(document.tracer().random.state(), state);
}

}  // namespace
