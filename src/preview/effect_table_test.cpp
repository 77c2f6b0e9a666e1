// The table bytes and cell ends the previews take from the compiler, against the independent
// reference computation, and the statuses of cells that leave the grid or meet a singularity.

#include "preview/effect_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/effect_document.h"
#include "document/table_bytes.h"
#include "flow/random_generator.h"
#include "support/compiled_table.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"
#include "support/generated_effect.h"
#include "support/reference_table.h"
#include "support/stdout_capture.h"

namespace {

// The cell value a table stores for column c, row r: the low bits of c + r x W, with the blend
// in the top byte for Winamp.
uint32_t StoredValue(const TableRun& run, int32_t width, int64_t cells, const TableCell& end) {
  const uint32_t index = static_cast<uint32_t>(end.column + int64_t{end.row} * width);
  if (run.format == 2) return static_cast<uint32_t>(run.blend) << 24 | index;
  return cells <= 65535 ? index & 0xFFFFu : index;
}

uint32_t Cell(const std::string& table, std::size_t header, std::size_t width, std::size_t p) {
  uint32_t value = 0;
  for (std::size_t b = 0; b < width; ++b) {
    value |= uint32_t{static_cast<unsigned char>(table[header + p * width + b])} << (8 * b);
  }
  return value;
}

class EngineSeamTest : public testing::TestWithParam<int> {};

// Small Linux/Macintosh grids with every accuracy and out-of-bounds mode; then the two fixed
// layouts, whose full grids are slow to compute by reference, with the cheaper integrators.
CaseShape ShapeOf(int n) {
  if (n < 16) return {1, n % 4, n / 4, 0, 0, 6};
  return {n < 18 ? 0 : 2, n % 2, n % 4, 0, 0, 3};
}

TEST_P(EngineSeamTest, BytesAndCellsAreTheTableTheReferenceComputes) {
  const int n = GetParam();
  GeneratedCase c = GenerateCase(static_cast<uint64_t>(1000 + n), ShapeOf(n));
  c.run.tableName.clear();
  SCOPED_TRACE(c.label);
  const ReferenceTable expected = ComputeReferenceTable(c.recipe, c.run, c.randomState);

  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(c.recipe));
  document.tracer().random = flow::Random(c.randomState);
  StdoutCapture capture;
  std::string bytes;
  const Status compiled = CompileTableBytes(document, RequestOf(c.run), EngineOptions{}, bytes);
  EXPECT_EQ(capture.Finish(), "") << "nothing reaches standard output";
  ASSERT_TRUE(compiled.ok()) << compiled.message();
  EXPECT_TRUE(bytes == expected.bytes);
  EXPECT_EQ(document.tracer().random.state(), expected.randomState);

  document.tracer().random = flow::Random(c.randomState);
  const CellEndGrid grid = CompileCellGrid(document, RequestOf(c.run), EngineOptions{});
  EXPECT_EQ(document.tracer().random.state(), expected.randomState)
      << "the same random draws in the same order";
  const int64_t cells = int64_t{grid.width} * grid.height;
  const std::size_t header = c.run.format == 1 ? 48 : 0;
  const std::size_t cellBytes = (expected.bytes.size() - header) / static_cast<std::size_t>(cells);
  ASSERT_EQ(grid.cells.size(), static_cast<std::size_t>(cells));
  for (std::size_t p = 0; p < grid.cells.size(); ++p) {
    ASSERT_EQ(StoredValue(c.run, grid.width, cells, grid.cells[p]),
              Cell(expected.bytes, header, cellBytes, p))
        << "cell (" << p % static_cast<std::size_t>(grid.width) << ", "
        << p / static_cast<std::size_t>(grid.width) << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, EngineSeamTest, testing::Range(0, 19));

// A DOS grid (cells 2 units wide) in a stream that carries every point 5 cells to the left:
// the first five columns leave the grid; a source on the corner of cell (10, 0) puts a
// singularity at its start.
EffectRecipe StreamWithSource() {
  EffectRecipe recipe;
  recipe.accuracy = 0;
  recipe.timeStep = 1.0;
  recipe.steps = 4;
  ElementRecipe stream;
  stream.strength = 2.0;
  recipe.lists[0].push_back(stream);
  ElementRecipe source;
  source.x = 20.0;
  source.y = 480.0;
  source.strength = 0.0;
  recipe.lists[1].push_back(source);
  return recipe;
}

TEST(CellEndGrid, TellsCellsInsideFromCellsThatLeftTheGridOrEndedOnNaN) {
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(StreamWithSource()));
  for (OutOfBoundsMode mode : {OOB_WRAP, OOB_TO_BOUNDARY, OOB_STILL, OOB_MAP_TO_POINT}) {
    TableRequest request;
    request.outOfBounds = mode;
    request.mapX = 7;
    request.mapY = 3;
    const CellEndGrid grid = CompileCellGrid(document, request, EngineOptions{});
    ASSERT_EQ(grid.width, 320);
    ASSERT_EQ(grid.height, 204);
    for (int32_t j : {0, 1, 100, 203}) {
      for (int32_t i : {0, 4, 5, 10, 319}) {
        const TableCell& end = grid.cells[static_cast<std::size_t>(j * 320 + i)];
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", cell (" << i << ", " << j << ")");
        if (i == 10 && j == 0) {
          EXPECT_EQ(end.status, CELL_NOT_FINITE);
        } else if (i < 5) {
          EXPECT_EQ(end.status, CELL_LEFT_GRID);
          const int32_t expected[4][2] = {{i - 5 + 320, j}, {0, j}, {i, j}, {7, 3}};
          EXPECT_EQ(end.column, expected[mode][0]);
          EXPECT_EQ(end.row, expected[mode][1]);
        } else {
          EXPECT_EQ(end.status, CELL_INSIDE);
          EXPECT_EQ(end.column, i - 5);
          EXPECT_EQ(end.row, j);
        }
      }
    }
  }
}

TEST(CellEndGrid, LeavesTheDocumentAsItWas) {
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(StreamWithSource()));
  document.tracer().point = Vec2{1.5, -2.5};
  const Integrator* integrator = document.tracer().GetIntegrator();
  CompileCellGrid(document, TableRequest{}, EngineOptions{});
  EXPECT_EQ(document.tracer().GetIntegrator(), integrator);
  EXPECT_EQ(document.tracer().point.x, 1.5);
  EXPECT_EQ(document.tracer().point.y, -2.5);
}

}  // namespace
