/*
 * Formats rows into a memory buffer and passes it to the stream whenever it reaches kFlushSize. A
 * failed write is remembered until Finish, which must be called last to write the remainder and
 * report the outcome.
 */
#include "trace/trace_csv.h"

#include <charconv>

// The size is checked only after a whole row is added, so the slack holds the row that crosses the
// limit.
TraceCsv::TraceCsv(std::FILE* out) : out_(out) { buffer_.reserve(kFlushSize + 128); }

void TraceCsv::Header() { buffer_ += "line,point,x,y\n"; }

void TraceCsv::Line(const PointList& list, int32_t lineIndex) {
  const PointNode* node = list.Head();
  for (int32_t i = 0; i < list.nodeCount && node; ++i, node = node->next.get()) {
    Row(lineIndex, i, node->values[0], node->values[1]);
  }
}

bool TraceCsv::Finish() {
  Flush();
  // fflush can still fail after each fwrite succeeded, since the stream may have its own buffer.
  return !failed_ && std::fflush(out_) == 0;
}

void TraceCsv::Row(int32_t line, int32_t point, double x, double y) {
  Append(line);
  buffer_ += ',';
  Append(point);
  buffer_ += ',';
  Append(x);
  buffer_ += ',';
  Append(y);
  buffer_ += '\n';
  if (buffer_.size() >= kFlushSize) Flush();
}

// Any double fits in 32 characters.
template <typename Number>
void TraceCsv::Append(Number value) {
  char text[32];
  // to_chars writes no terminator; result.ptr marks the end.
  std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  buffer_.append(text, result.ptr);
}

void TraceCsv::Flush() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
    failed_ = true;
  }
  buffer_.clear();
}
