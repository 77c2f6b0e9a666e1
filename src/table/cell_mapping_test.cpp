// TruncateToCell and the out-of-bounds modes of CellMapping.

#include "table/cell_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "table/table_layout.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TruncateToCellTest, TruncatesTowardZeroAndKeepsTheLow32Bits) {
  const struct {
    double quotient;
    int32_t cell;
  } cases[] = {
      {3.99, 3},
      {-3.99, -3},
      {-0.5, 0},  // half a cell before the edge is still column 0
      {-1.0, -1},
      {-0.0, 0},
      {2147483647.0, 2147483647},
      {2147483648.0, -2147483647 - 1},
      {4294967295.0, -1},
      {4294967296.0 + 5.75, 5},
      {1099511627776.0 + 12345.0, 12345},  // 2^40 + 12345
      {-(1099511627776.0 + 3.0), -3},      // low bits of a negative 64-bit value
      {-9223372036854775808.0, 0},         // -2^63 fits; its low 32 bits are 0
      {9223372036854774784.0, -1024},      // the largest double below 2^63: 2^63 - 1024
      {9223372036854775808.0, 0},          // 2^63 does not fit
      {1e19, 0},
      {-1e19, 0},
      {kInf, 0},
      {-kInf, 0},
      {std::nan(""), 0},
      {-std::nan(""), 0},
  };
  // The quotient is streamed so that a failure names the row of the table it came from.
  for (const auto& c : cases) EXPECT_EQ(TruncateToCell(c.quotient), c.cell) << c.quotient;
}

// The end point just left of the rectangle: the quotient of minX - 0.5 dx and of minX - dx.
TEST(TruncateToCellTest, EdgeOfTheRectangle) {
  // Both values and the products below are exact in binary, so the quotients are exactly -0.5 and
  // -1.0 and no rounding can move them across a cell edge.
  const double minX = -13.25, dx = 2.5;
  EXPECT_EQ(TruncateToCell((minX - 0.5 * dx - minX) / dx), 0);
  EXPECT_EQ(TruncateToCell((minX - dx - minX) / dx), -1);
}

// One end cell (c, r) and the cell Apply must turn it into. The name becomes part of the test's
// name, so it must be unique in the table and hold only characters GoogleTest accepts there.
struct MappingCase {
  const char* name;
  OutOfBoundsMode mode;
  int64_t c, r;
  int64_t expectedC, expectedR;
};

// 320 x 204 grid, cell (i, j) = (17, 9), map point (5, 2).
const MappingCase kMappings[] = {
    {"WrapMinus1", OOB_WRAP, -1, 0, 319, 0},
    {"WrapMinus320", OOB_WRAP, -320, 0, 0, 0},
    {"WrapMinus321", OOB_WRAP, -321, 0, 319, 0},
    {"Wrap320", OOB_WRAP, 320, 0, 0, 0},
    {"Wrap650", OOB_WRAP, 650, 0, 10, 0},
    {"WrapRows", OOB_WRAP, 3, -1, 3, 203},
    {"WrapRowsFar", OOB_WRAP, 3, 204 * 5 + 7, 3, 7},
    {"WrapInsideUnchanged", OOB_WRAP, 319, 203, 319, 203},
    {"WrapLowest32Bit", OOB_WRAP, -2147483647 - 1, 2147483647, 192, 127},
    {"BoundaryBoth", OOB_TO_BOUNDARY, -7, 300, 0, 203},
    {"BoundaryHigh", OOB_TO_BOUNDARY, 320, -1, 319, 0},
    {"BoundaryInsideUnchanged", OOB_TO_BOUNDARY, 0, 203, 0, 203},
    {"StillColumnOut", OOB_STILL, -1, 100, 17, 9},
    {"StillRowOut", OOB_STILL, 100, 204, 17, 9},
    {"StillInsideUnchanged", OOB_STILL, 319, 0, 319, 0},
    {"MapColumnOut", OOB_MAP_TO_POINT, 320, 7, 5, 2},
    {"MapRowOut", OOB_MAP_TO_POINT, 7, -1, 5, 2},
    {"MapInsideUnchanged", OOB_MAP_TO_POINT, 0, 0, 0, 0},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of MappingCase; without it a failure would print the bytes of the struct.
void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class CellMappingTest : public testing::TestWithParam<MappingCase> {};

// The 32-bit extremes check the remainder far from the grid: -2147483648 leaves -128 for width
// 320, hence column 192, and 2147483647 leaves 127 for height 204.
TEST_P(CellMappingTest, BringsTheEndCellIntoTheGrid) {
  const MappingCase& p = GetParam();
  // The values follow the member order of CellMapping: mode, width, height, mapX, mapY. Reordering
  // those members would silently change this grid.
  const CellMapping mapping{p.mode, 320, 204, 5, 2};
  // Apply writes through its references and the parameter is const, so it works on copies.
  int64_t c = p.c, r = p.r;
  mapping.Apply(c, r, 17, 9);
  EXPECT_EQ(c, p.expectedC);
  EXPECT_EQ(r, p.expectedR);
}

INSTANTIATE_TEST_SUITE_P(Modes, CellMappingTest, testing::ValuesIn(kMappings),
                         [](const testing::TestParamInfo<MappingCase>& testCase) {
                           // Replaces the default numeric suffix, so that a failing case shows up
                           // under its own name.
                           return testCase.param.name;
                         });

TEST(CellMappingTest, MapPointNamesCell645OfTheDosGrid) {
  const CellMapping mapping{OOB_MAP_TO_POINT, 320, 204, 5, 2};
  const TableLayout layout = TableLayout::For(FORMAT_DOS, 320, 204, 12);
  // Both coordinates are outside, so the map point (5, 2) replaces them; the expected 645 is 2 *
  // 320 + 5.
  int64_t c = -40, r = 1000;
  mapping.Apply(c, r, 0, 0);
  EXPECT_EQ(layout.CellValue(c, r), 645u);
}

}  // namespace
