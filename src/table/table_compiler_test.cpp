// CompileTable: whole tables against an independent computation over many generated effects,
// the tables of a field without flow, the out-of-bounds modes at work, the progress text, the
// number of steps per cell and the adaptive step per cell.

#include "table/table_compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/compiled_table.h"
#include "support/effect_bytes.h"
#include "support/generated_effect.h"
#include "support/reference_table.h"
#include "table/cell_mapping.h"
#include "table/table_layout.h"

namespace {

// The size of one cell of `run`'s layout and of the header before the cells.
struct CellShape {
  std::size_t header;
  std::size_t bytes;
  std::size_t width;
};

CellShape ShapeOf(const TableRun& run) {
  if (run.format == FORMAT_DOS) return {0, 2, 320};
  if (run.format == FORMAT_WINAMP) return {0, 4, 640};
  const bool narrow = int64_t{run.tableWidth} * run.tableHeight <= 65535;
  return {48, narrow ? 2u : 4u, static_cast<std::size_t>(run.tableWidth)};
}

uint32_t CellAt(const std::string& table, const CellShape& shape, std::size_t index) {
  uint32_t value = 0;
  for (std::size_t b = 0; b < shape.bytes; ++b) {
    value |= static_cast<uint32_t>(
                 static_cast<unsigned char>(table[shape.header + index * shape.bytes + b]))
             << (8 * b);
  }
  return value;
}

// Byte-for-byte equality of two tables, naming the first cell (column, row) that differs.
testing::AssertionResult SameTable(const std::string& expected, const std::string& actual,
                                   const TableRun& run) {
  if (expected == actual) return testing::AssertionSuccess();
  if (expected.size() != actual.size()) {
    return testing::AssertionFailure()
           << "size " << actual.size() << ", expected " << expected.size();
  }
  const CellShape shape = ShapeOf(run);
  std::size_t at = 0;
  while (expected[at] == actual[at]) ++at;
  if (at < shape.header) return testing::AssertionFailure() << "header byte " << at << " differs";
  const std::size_t cell = (at - shape.header) / shape.bytes;
  return testing::AssertionFailure()
         << "cell (" << cell % shape.width << ", " << cell / shape.width << ") holds "
         << CellAt(actual, shape, cell) << ", expected " << CellAt(expected, shape, cell);
}

// Compiles a generated case and checks the table and the random draws against the reference.
void ExpectMatchesReference(const GeneratedCase& c) {
  SCOPED_TRACE(c.label);
  const ReferenceTable expected = ComputeReferenceTable(c.recipe, c.run, c.randomState);
  const CompiledTable actual = CompileEffect(c.recipe, c.run, c.randomState);
  EXPECT_TRUE(SameTable(expected.bytes, actual.bytes, c.run));
  EXPECT_EQ(actual.randomState, expected.randomState) << "a different number of random draws";
  EXPECT_TRUE(actual.written);
}

// Small Linux/Mac grids: every accuracy with every out-of-bounds mode, the rest drawn.
class GeneratedEffectTest : public testing::TestWithParam<int> {};

TEST_P(GeneratedEffectTest, TableEqualsTheReferenceComputation) {
  const int n = GetParam();
  ExpectMatchesReference(GenerateCase(static_cast<uint64_t>(n), {1, n % 4, (n / 4) % 4}));
}

INSTANTIATE_TEST_SUITE_P(SmallGrids, GeneratedEffectTest, testing::Range(0, 192));

// Whole DOS and Winamp grids, and a Linux/Mac grid with 32-bit cells.
struct FullGridCase {
  const char* name;
  CaseShape shape;
  uint64_t seed;
};

// Seeds chosen so that every grid has several elements, moves its points and draws random numbers.
const FullGridCase kFullGrids[] = {
    {"DosMidpointWrap", {FORMAT_DOS, 1, OOB_WRAP, 0, 0, 5}, 1007},
    {"DosAdaptiveStill", {FORMAT_DOS, 3, OOB_STILL, 0, 0, 3}, 1009},
    {"DosEulerMapToPoint", {FORMAT_DOS, 0, OOB_MAP_TO_POINT, 0, 0, 6}, 1021},
    {"WinampEulerToBoundary", {FORMAT_WINAMP, 0, OOB_TO_BOUNDARY, 0, 0, 4}, 1025},
    {"WinampRk4Wrap", {FORMAT_WINAMP, 2, OOB_WRAP, 0, 0, 3}, 1032},
    {"LinuxMac32BitMidpointStill", {FORMAT_LINUX_MAC, 1, OOB_STILL, 300, 220, 4}, 1033},
};

void PrintTo(const FullGridCase& c, std::ostream* os) { *os << c.name; }

class FullGridTest : public testing::TestWithParam<FullGridCase> {};

TEST_P(FullGridTest, TableEqualsTheReferenceComputation) {
  ExpectMatchesReference(GenerateCase(GetParam().seed, GetParam().shape));
}

INSTANTIATE_TEST_SUITE_P(FullGrids, FullGridTest, testing::ValuesIn(kFullGrids),
                         [](const testing::TestParamInfo<FullGridCase>& testCase) {
                           return testCase.param.name;
                         });

// The effect without elements on the default rectangle (0, 0) to (640, 480).
TableRun GridRun(int32_t format, int32_t width = 320, int32_t height = 204) {
  TableRun run;
  run.format = format;
  run.tableWidth = width;
  run.tableHeight = height;
  return run;
}

struct IdentityCase {
  int32_t format;
  int32_t blend;
  int32_t accuracy;
};

void PrintTo(const IdentityCase& c, std::ostream* os) {
  *os << "format " << c.format << ", blend " << c.blend << ", accuracy " << c.accuracy;
}

class IdentityTableTest : public testing::TestWithParam<IdentityCase> {};

// DOS cells are 2 x 480/204 and Winamp cells 1 x 1: without flow every cell names itself.
TEST_P(IdentityTableTest, EveryCellNamesItself) {
  const IdentityCase& p = GetParam();
  EffectRecipe recipe;
  recipe.accuracy = p.accuracy;
  TableRun run = GridRun(p.format);
  run.blend = p.blend;
  const CompiledTable table = CompileEffect(recipe, run);
  const CellShape shape = ShapeOf(run);
  const std::size_t cells = p.format == FORMAT_DOS ? 320 * 204 : 640 * 480;
  ASSERT_EQ(table.bytes.size(), cells * shape.bytes);
  const uint32_t top = p.format == FORMAT_WINAMP ? static_cast<uint32_t>(p.blend) << 24 : 0;
  std::size_t wrong = 0;
  for (std::size_t k = 0; k < cells; ++k) wrong += CellAt(table.bytes, shape, k) != (top | k);
  EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(NoFlow, IdentityTableTest,
                         testing::Values(IdentityCase{FORMAT_DOS, 12, 1},
                                         IdentityCase{FORMAT_DOS, 12, 3},
                                         IdentityCase{FORMAT_WINAMP, 12, 0},
                                         IdentityCase{FORMAT_WINAMP, 0, 2},
                                         IdentityCase{FORMAT_WINAMP, 127, 3}));

// 300 x 200 cells of 640/300 x 2.4: y drifts above the row's edge after the first row, and x
// below the column's edge in some columns, so zero flow names the row above and some left
// neighbours.
TEST(ZeroFlowTableTest, LinuxMac300x200NamesRowAboveAndSomeLeftNeighbours) {
  const TableRun run = GridRun(FORMAT_LINUX_MAC, 300, 200);
  const CompiledTable table = CompileEffect(EffectRecipe{}, run);
  const CellShape shape = ShapeOf(run);
  ASSERT_EQ(table.bytes.size(), 48u + 300 * 200 * 2);
  std::vector<int64_t> column(300, -1);
  std::size_t wrongRows = 0, foreignColumns = 0;
  for (std::size_t j = 0; j < 200; ++j) {
    for (std::size_t i = 0; i < 300; ++i) {
      const uint32_t cell = CellAt(table.bytes, shape, j * 300 + i);
      wrongRows += cell / 300 != (j == 0 ? 0 : j - 1);
      const int64_t c = cell % 300;
      const auto here = static_cast<int64_t>(i);
      foreignColumns += (c != here && c != here - 1) || (column[i] >= 0 && column[i] != c);
      column[i] = c;
    }
  }
  EXPECT_EQ(wrongRows, 0u);
  EXPECT_EQ(foreignColumns, 0u)
      << "a column names neither itself nor its left neighbour throughout";
  EXPECT_EQ(column[0], 0);
  for (int64_t i : {7, 13, 14, 15})
    EXPECT_EQ(column[static_cast<std::size_t>(i)], i - 1) << "column " << i;
  for (int64_t i : {1, 2, 3, 6})
    EXPECT_EQ(column[static_cast<std::size_t>(i)], i) << "column " << i;
  EXPECT_TRUE(SameTable(ComputeReferenceTable(EffectRecipe{}, run, 1).bytes, table.bytes, run));
}

// One uniform flow along x of `speed` over an 8 x 6 grid of unit cells; one Euler step of 1
// carries every point exactly `speed` cells to the left (the compiler runs the flow backwards).
struct ShiftCase {
  const char* name;
  double speed;
  int32_t outOfBounds;
  int32_t firstColumn;  // the column cell (0, j) names; -1 for the map point (5, 2)
};

const ShiftCase kShifts[] = {
    {"HalfCellStaysInColumn0", 0.5, OOB_MAP_TO_POINT, 0}, {"WholeCellWraps", 1.0, OOB_WRAP, 7},
    {"WholeCellToBoundary", 1.0, OOB_TO_BOUNDARY, 0},     {"WholeCellStill", 1.0, OOB_STILL, 0},
    {"WholeCellMapToPoint", 1.0, OOB_MAP_TO_POINT, -1},
};

void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class ShiftTest : public testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftTest, ColumnZeroLeavesTheGridOnlyAWholeCellOut) {
  const ShiftCase& p = GetParam();
  EffectRecipe recipe;
  recipe.domain = {0.0, 8.0, 0.0, 6.0};
  recipe.accuracy = 0;
  recipe.steps = 0;
  recipe.timeStep = 1.0;
  recipe.lists[0].push_back(ElementRecipe{});
  recipe.lists[0][0].strength = p.speed;
  TableRun run = GridRun(FORMAT_LINUX_MAC, 8, 6);
  run.outOfBounds = p.outOfBounds;
  run.mapX = 5;
  run.mapY = 2;
  const CompiledTable table = CompileEffect(recipe, run);
  const CellShape shape = ShapeOf(run);
  for (uint32_t j = 0; j < 6; ++j) {
    const uint32_t first =
        p.firstColumn < 0 ? 5 + 2 * 8 : static_cast<uint32_t>(p.firstColumn) + j * 8;
    EXPECT_EQ(CellAt(table.bytes, shape, j * 8), first) << "row " << j;
    for (uint32_t i = 1; i < 8; ++i)
      EXPECT_EQ(CellAt(table.bytes, shape, j * 8 + i), i - 1 + j * 8);
  }
}

INSTANTIATE_TEST_SUITE_P(UniformFlow, ShiftTest, testing::ValuesIn(kShifts),
                         [](const testing::TestParamInfo<ShiftCase>& testCase) {
                           return testCase.param.name;
                         });

// The progress line after every row and the final line without a line break.
struct ProgressCase {
  TableRun run;
  std::string expected;
};

std::string DosProgress() {
  std::string text;
  for (int rows = 1; rows <= 204; ++rows)
    text += std::to_string(rows * 100 / 204) + "% completed\r";
  return text + "100% completed. Done!";
}

TEST(ProgressTest, PrintsTheShareOfRowsAfterEachRow) {
  const ProgressCase cases[] = {
      {GridRun(FORMAT_DOS), DosProgress()},
      {GridRun(FORMAT_LINUX_MAC, 5, 1), "100% completed\r100% completed. Done!"},
      {GridRun(FORMAT_LINUX_MAC, 2, 3),
       "33% completed\r66% completed\r100% completed\r100% completed. Done!"},
  };
  for (const ProgressCase& c : cases) {
    EXPECT_EQ(CompileEffect(EffectRecipe{}, c.run).progress, c.expected)
        << c.run.tableHeight << " rows";
  }
  const std::string dos = DosProgress();
  EXPECT_TRUE(dos.starts_with("0% completed\r0% completed\r1% completed\r"));
  EXPECT_TRUE(dos.ends_with("99% completed\r100% completed\r100% completed. Done!"));
}

// One modulated uniform flow whose random term draws once per x evaluation yet leaves the
// factor at 1: the draws count the sweeps over one cell.
TEST(StepsPerCellTest, RandomDrawsCountTheSweeps) {
  struct Case {
    int32_t accuracy;
    int32_t steps;
    uint32_t draws;  // Step calls x sweeps per call
  } const cases[] = {
      {0, 5, 6 * 1}, {0, 0, 1 * 1},  {0, -3, 1 * 1}, {1, 5, 6 * 2},  {1, 1, 2 * 2},
      {2, 0, 1 * 4}, {2, -1, 1 * 4}, {3, 5, 6 * 23}, {3, 0, 1 * 23},
  };
  ElementRecipe element;
  element.modulated = 1;
  element.flags[EnvelopeFlag::kUseRandom] = 1;
  element.block[EnvelopeField::kRandomOffset] = 1.0;
  element.block[EnvelopeField::kRandomScale] = 0.0;
  for (const Case& c : cases) {
    EffectRecipe recipe;
    recipe.lists[0] = {element};
    recipe.accuracy = c.accuracy;
    recipe.steps = c.steps;
    const CompiledTable table = CompileEffect(recipe, GridRun(FORMAT_LINUX_MAC, 1, 1), 1);
    uint32_t state = 1;
    for (uint32_t k = 0; k < c.draws; ++k) state = state * 214013u + 2531011u;
    EXPECT_EQ(table.randomState, state) << "accuracy " << c.accuracy << ", steps " << c.steps;
  }
}

// In a uniform field the adaptive step doubles on every call; starting every cell afresh keeps
// the shift the same in every cell: 1 + 2 + 4 + 8 + 16 + 32 = 63 steps of 1/16 = 3.9375 cells.
TEST(AdaptiveCompileTest, EveryCellStartsFromTheTimeStep) {
  EffectRecipe recipe;
  recipe.domain = {0.0, 64.0, 0.0, 32.0};
  recipe.accuracy = 3;
  recipe.steps = 5;
  recipe.timeStep = 0.0625;
  recipe.lists[0].push_back(ElementRecipe{});
  recipe.lists[0][0].strength = -1.0;
  const TableRun run = GridRun(FORMAT_LINUX_MAC, 64, 32);
  const CompiledTable table = CompileEffect(recipe, run);
  const CellShape shape = ShapeOf(run);
  std::size_t wrong = 0;
  for (uint32_t j = 0; j < 32; ++j) {
    for (uint32_t i = 0; i < 64; ++i)
      wrong += CellAt(table.bytes, shape, j * 64 + i) != (i + 3) % 64 + j * 64;
  }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
