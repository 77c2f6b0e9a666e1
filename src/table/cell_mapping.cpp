/*
 * Converts quotients to cell indices, and moves a column and row that lie off the grid onto a cell
 * by wrapping, clamping or replacing the pair.
 */
#include "table/cell_mapping.h"

#include <cmath>

namespace {

// The remainder takes the sign of v, so negative results need one more size: for size 320, -321
// leaves -1, which becomes 319.
int64_t Wrap(int64_t v, int64_t size) {
  int64_t m = v % size;
  return m < 0 ? m + size : m;
}

int64_t Clamp(int64_t v, int64_t size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); }

}  // namespace

int32_t TruncateToCell(double quotient) {
  // 2^63 is exact as a double; the range check also refuses NaN.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(quotient >= -kLimit && quotient < kLimit)) return 0;
  int64_t whole = static_cast<int64_t>(quotient);
  // The unsigned steps keep the value modulo 2^32: 4294967295 comes out as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

void CellMapping::Apply(int64_t& c, int64_t& r, int32_t i, int32_t j) const {
  // One coordinate outside is enough for the last two modes to replace both, so a valid row is
  // given up along with a bad column.
  bool inside = c >= 0 && c < width && r >= 0 && r < height;
  switch (mode) {
    case OOB_WRAP:
      c = Wrap(c, width);
      r = Wrap(r, height);
      break;
    case OOB_TO_BOUNDARY:
      c = Clamp(c, width);
      r = Clamp(r, height);
      break;
    case OOB_STILL:
      if (!inside) {
        c = i;
        r = j;
      }
      break;
    case OOB_MAP_TO_POINT:
      if (!inside) {
        c = mapX;
        r = mapY;
      }
      break;
    default:
      break;
  }
}
