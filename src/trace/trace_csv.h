#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "trace/point_list.h"

// Streamlines as CSV text ("line,point,x,y", then one row per recorded point), collected and
// handed to the stream in large pieces. Every number takes the shortest text that reads back
// as the same value.
class TraceCsv {
 public:
  explicit TraceCsv(std::FILE* out);

  void Header();
  // Every recorded point of `list`, as rows of line `lineIndex`.
  void Line(const PointList& list, int32_t lineIndex);
  // Writes what is left; false when any write to the stream failed.
  [[nodiscard]] bool Finish();

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;

  void Row(int32_t line, int32_t point, double x, double y);
  template <typename Number>
  void Append(Number value);
  void Flush();

  std::FILE* out_;
  std::string buffer_;
  bool failed_ = false;
};
