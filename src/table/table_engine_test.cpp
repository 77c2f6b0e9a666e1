// RunTableEngine: the flat kernel, on every vector path the processor offers, against the
// reference kernel at 1, 2, 3 and 8 threads over generated effects (every integrator and none,
// every layout and out-of-bounds mode, envelope and random terms, odd domains, steps <= 0,
// singular cells, overflowing end points, grids cut into many blocks and
// rows cut into pieces), requiring the same bytes, the same printed progress, the same random
// generator state and the same last point; the stop at the first failed row; the in-memory
// cells and their statuses.

#include "table/table_engine.h"
#include "base/file_handle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "flow/random_generator.h"
#include "support/effect_samples.h"
#include "support/engine_inputs.h"
#include "support/exact_double.h"
#include "support/flowtab_cli.h"
#include "support/generated_effect.h"
#include "support/memory_stream.h"
#include "support/stdout_capture.h"
#include "table/console_progress.h"
#include "table/lane_path.h"
#include "table/table_file_sink.h"
#include "table/table_layout.h"

namespace {

CellMapping MappingOf(const TableRun& run) {
  const TableLayout layout = TableLayout::For(static_cast<TableFormat>(run.format), run.tableWidth,
                                              run.tableHeight, run.blend);
  return CellMapping{static_cast<OutOfBoundsMode>(run.outOfBounds), layout.width, layout.height,
                     run.mapX, run.mapY};
}

// One engine run into a table file in memory, seen from outside.
struct EngineRun {
  std::string bytes;
  std::string printed;
  uint32_t randomState = 0;
  EngineOutcome outcome;
};

EngineRun RunEngine(const EffectRecipe& recipe, const TableRun& run, uint32_t randomState,
                    const EngineOptions& options) {
  const EngineInputs inputs(recipe);
  MemoryStream out;
  const TableLayout layout = TableLayout::For(static_cast<TableFormat>(run.format), run.tableWidth,
                                              run.tableHeight, run.blend);
  TableFileSink sink(out.stream(), layout, run.tableName);
  ConsoleProgress progress;
  EngineRun result;
  StdoutCapture capture;
  result.outcome = RunTableEngine(inputs.elements, inputs.settings, MappingOf(run), sink, progress,
                                  options, flow::Random(randomState));
  result.printed = capture.Finish();
  result.randomState = result.outcome.random.state();
  result.bytes = out.Finish();
  return result;
}

// Gives the effect an element with a random term (the first element, or a new uniform flow).
void AddRandomTerm(EffectRecipe& recipe) {
  for (auto& list : recipe.lists) {
    if (list.empty()) continue;
    list[0].modulated = 1;
    list[0].flags[EnvelopeFlag::kUseRandom] = 1;
    return;
  }
  ElementRecipe e;
  e.strength = 1e-3;
  e.modulated = 1;
  e.flags[EnvelopeFlag::kUseRandom] = 1;
  recipe.lists[0].push_back(e);
}

// A 64 x 48 grid over the default rectangle, whose cell corners lie on multiples of 10, with
// a source, a doublet and a vortex with a logarithm term standing on corners: those cells start
// on a singular point and end as NaN.
GeneratedCase SingularCase(int32_t accuracy) {
  GeneratedCase c;
  c.recipe.accuracy = accuracy;
  c.recipe.steps = 3;
  c.recipe.timeStep = 0.5;
  const ElementRecipe source{320.0, 240.0, 3000.0};
  const ElementRecipe doublet{100.0, 100.0, 1e5};
  ElementRecipe vortex{200.0, 300.0, -2000.0};
  vortex.modulated = 1;
  vortex.flags[EnvelopeFlag::kUseLog] = 1;
  c.recipe.lists[1] = {source};
  c.recipe.lists[2] = {doublet};
  c.recipe.lists[3] = {vortex};
  c.run.format = FORMAT_LINUX_MAC;
  c.run.tableWidth = 64;
  c.run.tableHeight = 48;
  c.label = "singular corners, accuracy " + std::to_string(accuracy);
  return c;
}

// A uniform flow strong enough, with a time step large enough, that each step moves a point by
// about 1.3e308: the end points overflow to infinities.
GeneratedCase OverflowingCase(int32_t accuracy) {
  GeneratedCase c;
  c.recipe.accuracy = accuracy;
  c.recipe.steps = 1;
  c.recipe.timeStep = 1.5e298;
  ElementRecipe uniform{0.0, 0.0, 1e10};
  uniform.angle = 0.5;
  c.recipe.lists[0] = {uniform};
  c.run.format = FORMAT_LINUX_MAC;
  c.run.tableWidth = 37;
  c.run.tableHeight = 24;
  c.label = "overflowing end points, accuracy " + std::to_string(accuracy);
  return c;
}

// Long runs of modulated elements, each with its own mix of envelope terms, on a grid whose rows
// end in short lane groups.
GeneratedCase LongEnvelopeRunsCase(int32_t accuracy) {
  GeneratedCase c;
  c.recipe = LongEnvelopeRunsRecipe();
  c.recipe.accuracy = accuracy;
  c.recipe.steps = 2;
  c.recipe.timeStep = 1.5;
  c.run.format = FORMAT_LINUX_MAC;
  c.run.tableWidth = 37;
  c.run.tableHeight = 23;
  c.randomState = 77;
  c.label = "long envelope runs, accuracy " + std::to_string(accuracy);
  return c;
}

struct DifferentialCase {
  GeneratedCase generated;
  bool randomTerm;
  bool endsAtInfinity = false;  // the last cell's end point is infinite
};

void PrintTo(const DifferentialCase& c, std::ostream* os) {
  *os << c.generated.label << (c.randomTerm ? ", random term" : "");
}

// Linux/Mac grids of every kind of block cut, and whole DOS and Winamp grids.
std::vector<DifferentialCase> DifferentialCases() {
  const CaseShape linuxMacSizes[] = {
      {1, 0, 0, 0, 0, 8},     // a small drawn size
      {1, 0, 0, 7, 700, 6},   // narrow rows: many rows to a block
      {1, 0, 0, 1500, 3, 4},  // wide rows: a row in two pieces
      {1, 0, 0, 1, 1, 8},
  };
  std::vector<DifferentialCase> cases;
  for (int n = 0; n < 80; ++n) {
    CaseShape shape = linuxMacSizes[n % 4];
    shape.accuracy = (n / 4) % 5;  // 4: no integrator
    shape.outOfBounds = (n / 20) % 4;
    DifferentialCase c{GenerateCase(static_cast<uint64_t>(5000 + n), shape), n % 2 == 0};
    if (shape.accuracy == 4) c.generated.recipe.accuracy = 7;
    cases.push_back(c);
  }
  const CaseShape fullGrids[] = {{0, 2, 2, 0, 0, 5}, {2, 1, 3, 0, 0, 3}, {0, 3, 1, 0, 0, 2}};
  for (int n = 0; n < 3; ++n)
    cases.push_back({GenerateCase(static_cast<uint64_t>(6020 + n), fullGrids[n]), n == 0});
  for (int32_t accuracy = 0; accuracy < 4; ++accuracy)
    cases.push_back({SingularCase(accuracy), accuracy % 2 == 0});
  for (int32_t accuracy = 0; accuracy < 4; ++accuracy)
    cases.push_back({OverflowingCase(accuracy), accuracy == 3, accuracy < 3});
  for (int32_t accuracy = 0; accuracy < 4; ++accuracy)
    cases.push_back({LongEnvelopeRunsCase(accuracy), false});
  for (DifferentialCase& c : cases) {
    if (c.randomTerm) AddRandomTerm(c.generated.recipe);
  }
  return cases;
}

// Every thread asked for is started, however little work the table holds.
EngineOptions AllThreads(int32_t threads, TableKernel kernel,
                         VectorPath path = VectorPath::kWidest) {
  return {threads, kernel, path, 0.0};
}

// The flat kernel's runs: the processor's preferred vector path at 1, 2, 3 and 8 threads, then
// every path this processor offers at 1 and 3 threads; and the reference kernel at 8 threads.
std::vector<EngineOptions> ComparedOptions() {
  std::vector<EngineOptions> options = {
      AllThreads(1, TableKernel::kFlat), AllThreads(2, TableKernel::kFlat),
      AllThreads(3, TableKernel::kFlat), AllThreads(8, TableKernel::kFlat),
      AllThreads(8, TableKernel::kReference)};
  std::vector<VectorPath> offered;
  for (VectorPath path :
       {VectorPath::kScalar, VectorPath::kSse2, VectorPath::kAvx2, VectorPath::kAvx512}) {
    if (AvailableVectorPath(path) != path) continue;
    options.push_back(AllThreads(1, TableKernel::kFlat, path));
    options.push_back(AllThreads(3, TableKernel::kFlat, path));
  }
  return options;
}

const char* PathName(VectorPath path) {
  switch (path) {
    case VectorPath::kScalar:
      return "off";
    case VectorPath::kSse2:
      return "sse2";
    case VectorPath::kAvx2:
      return "avx2";
    case VectorPath::kAvx512:
      return "avx512";
    default:
      return "preferred";
  }
}

class EngineDifferentialTest : public testing::TestWithParam<DifferentialCase> {};

TEST_P(EngineDifferentialTest, EveryKernelVectorPathAndThreadCountWritesTheSameTable) {
  const GeneratedCase& c = GetParam().generated;
  const EngineRun reference =
      RunEngine(c.recipe, c.run, c.randomState, {1, TableKernel::kReference});
  ASSERT_TRUE(reference.outcome.complete);
  if (GetParam().endsAtInfinity) {
    ASSERT_TRUE(std::isinf(reference.outcome.lastPoint.x) ||
                std::isinf(reference.outcome.lastPoint.y))
        << "the last cell should end at an infinity";
  }
  for (const EngineOptions& options : ComparedOptions()) {
    SCOPED_TRACE(testing::Message()
                 << (options.kernel == TableKernel::kFlat ? "flat" : "reference") << " kernel, "
                 << PathName(options.vectors) << " vectors, " << options.threads << " threads");
    const EngineRun run = RunEngine(c.recipe, c.run, c.randomState, options);
    EXPECT_TRUE(run.bytes == reference.bytes) << "the tables differ";
    EXPECT_EQ(run.printed, reference.printed);
    EXPECT_EQ(run.randomState, reference.randomState);
    EXPECT_TRUE(run.outcome.complete);
    EXPECT_SAME_DOUBLE(reference.outcome.lastPoint.x, run.outcome.lastPoint.x);
    EXPECT_SAME_DOUBLE(reference.outcome.lastPoint.y, run.outcome.lastPoint.y);
  }
}

INSTANTIATE_TEST_SUITE_P(GeneratedEffects, EngineDifferentialTest,
                         testing::ValuesIn(DifferentialCases()));

// Two uniform flows, one with a random term whose factor is 1, on a 9 x 11 grid of unit cells.
EffectRecipe RandomDrawingRecipe(int32_t accuracy) {
  EffectRecipe recipe;
  recipe.domain = {0.0, 9.0, 0.0, 11.0};
  recipe.accuracy = accuracy;
  recipe.steps = 2;
  recipe.timeStep = 0.25;
  ElementRecipe drawing;
  drawing.strength = 0.5;
  drawing.modulated = 1;
  drawing.flags[EnvelopeFlag::kUseRandom] = 1;
  drawing.block[EnvelopeField::kRandomOffset] = 1.0;
  drawing.block[EnvelopeField::kRandomScale] = 0.0;
  recipe.lists[0] = {ElementRecipe{}, drawing};
  return recipe;
}

// Takes the cells of every row and refuses to write row `failingRow`.
class FailingSink : public TableSink {
 public:
  explicit FailingSink(int32_t failingRow) : failingRow_(failingRow) {}
  void PutCells(int32_t row, int32_t, std::span<const TableCell> cells) override {
    lastRow = row;
    cellCount += static_cast<int64_t>(cells.size());
  }
  bool FinishRow(int32_t row) override { return row != failingRow_; }

  int32_t lastRow = -1;
  int64_t cellCount = 0;

 private:
  int32_t failingRow_;
};

// The row that fails is computed, nothing after it; the progress shows the rows before it and
// no final line; the generator stands after the failed row's draws, as in one thread.
TEST(EngineStopTest, NothingIsComputedAfterTheFirstRowThatFailsToWrite) {
  const int32_t sweeps[] = {1, 2, 4};
  for (int32_t accuracy = 0; accuracy < 4; ++accuracy) {
    for (const EngineOptions options :
         {AllThreads(1, TableKernel::kFlat), AllThreads(8, TableKernel::kFlat),
          AllThreads(4, TableKernel::kReference)}) {
      SCOPED_TRACE(testing::Message()
                   << "accuracy " << accuracy << ", " << options.threads << " threads"
                   << (options.kernel == TableKernel::kReference ? ", reference" : ""));
      const EngineInputs inputs(RandomDrawingRecipe(accuracy));
      FailingSink sink(4);
      ConsoleProgress progress;
      StdoutCapture capture;
      const EngineOutcome outcome =
          RunTableEngine(inputs.elements, inputs.settings, CellMapping{OOB_WRAP, 9, 11, 0, 0}, sink,
                         progress, options, flow::Random());
      EXPECT_EQ(capture.Finish(), RowProgressText(11, 4));
      EXPECT_FALSE(outcome.complete);
      EXPECT_EQ(sink.lastRow, 4);
      EXPECT_EQ(sink.cellCount, 5 * 9);
      // Uniform fields keep every adaptive attempt: 3 steps of 23 sweeps per cell.
      flow::Random expected;
      const int32_t draws = 5 * 9 * 3 * (accuracy == 3 ? 23 : sweeps[accuracy]);
      for (int32_t k = 0; k < draws; ++k) expected.Next();
      EXPECT_EQ(outcome.random.state(), expected.state());
    }
  }
}

TEST(EngineStopTest, AHeaderThatFailsToWriteComputesNothing) {
  const FileHandle fullFile = FileHandle::Open("/dev/full", "wb");
  std::FILE* full = fullFile.get();
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  std::setvbuf(full, nullptr, _IONBF, 0);
  const EngineInputs inputs(RandomDrawingRecipe(2));
  TableFileSink sink(full, TableLayout::For(FORMAT_LINUX_MAC, 9, 11, 0), "name");
  ConsoleProgress progress;
  StdoutCapture capture;
  const EngineOutcome outcome =
      RunTableEngine(inputs.elements, inputs.settings, CellMapping{OOB_WRAP, 9, 11, 0, 0}, sink,
                     progress, {8}, flow::Random(5));
  EXPECT_EQ(capture.Finish(), "");
  EXPECT_FALSE(outcome.complete);
  EXPECT_FALSE(outcome.computedAny);
  EXPECT_EQ(outcome.random.state(), 5u);
}

// An 8 x 6 grid of unit cells in a uniform stream of one cell per step along x (so column 0
// leaves the grid), with a faint source on the corner of cell (3, 2), whose point is NaN.
EffectRecipe StatusRecipe() {
  EffectRecipe recipe;
  recipe.domain = {0.0, 8.0, 0.0, 6.0};
  recipe.accuracy = 0;
  recipe.steps = 0;
  recipe.timeStep = 1.0;
  recipe.lists[0] = {ElementRecipe{}};
  ElementRecipe source;
  source.x = 3.0;
  source.y = 4.0;
  source.strength = 1e-300;
  recipe.lists[1] = {source};
  return recipe;
}

TEST(CompileCellsTest, EveryCellInGridOrderWithItsStatus) {
  const EngineInputs inputs(StatusRecipe());
  for (const int32_t mode : {OOB_WRAP, OOB_STILL}) {
    for (const int32_t threads : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << threads << " threads");
      flow::Random random;
      const std::vector<TableCell> cells = CompileCells(
          inputs.elements, inputs.settings,
          CellMapping{static_cast<OutOfBoundsMode>(mode), 8, 6, 0, 0},
          AllThreads(threads, TableKernel::kFlat), random);
      ASSERT_EQ(cells.size(), 48u);
      for (int32_t j = 0; j < 6; ++j) {
        for (int32_t i = 0; i < 8; ++i) {
          const TableCell& cell = cells[static_cast<std::size_t>(j * 8 + i)];
          SCOPED_TRACE(testing::Message() << "cell (" << i << ", " << j << ")");
          if (i == 3 && j == 2) {
            EXPECT_EQ(cell.status, CELL_NOT_FINITE);
            EXPECT_EQ(cell.column, 0);  // a NaN quotient names column 0 and row 0
            EXPECT_EQ(cell.row, 0);
          } else if (i == 0) {
            EXPECT_EQ(cell.status, CELL_LEFT_GRID);
            EXPECT_EQ(cell.column, mode == OOB_WRAP ? 7 : 0);
            EXPECT_EQ(cell.row, j);
          } else {
            EXPECT_EQ(cell.status, CELL_INSIDE);
            EXPECT_EQ(cell.column, i - 1);
            EXPECT_EQ(cell.row, j);
          }
        }
      }
    }
  }
}

// A thread is started for each share of the least work worth one, up to the threads asked for;
// a table that is not worth one more runs on the calling thread alone.
TEST(ThreadsWorthStartingTest, OneThreadPerShareOfWorkUpToTheThreadsAsked) {
  const struct {
    double work;
    int32_t threads;
    double perThread;
    int32_t started;
  } cases[] = {
      {0.0, 8, 100.0, 1},       {99.0, 8, 100.0, 1},  {100.0, 8, 100.0, 1},
      {299.0, 8, 100.0, 2},     {300.0, 8, 100.0, 3}, {1e12, 8, 100.0, 8},
      {1e12, 1, 100.0, 1},      {0.0, 8, 0.0, 8},     {1e300, 1024, 1e-300, 1024},
      {std::nan(""), 8, 100.0, 1}, {300.0, 0, 100.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.work << " work, " << c.threads << " threads, "
                                    << c.perThread << " a thread");
    EngineOptions options;
    options.threads = c.threads;
    options.workPerThread = c.perThread;
    EXPECT_EQ(ThreadsWorthStarting(c.work, options), c.started);
  }
}

}  // namespace
