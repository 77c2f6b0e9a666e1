#pragma once

#include "table/table_progress.h"

// The progress text on standard output: "N% completed\r" after each row, with N the whole
// percentage of rows written, and "100% completed. Done!" (no line break) at the end.
class ConsoleProgress : public TableProgress {
 public:
  void RowWritten(int32_t rowsWritten, int32_t rows) override;
  void Finished() override;
  // True once anything was printed: the line it left ends without a line feed.
  bool printedAny() const { return printedAny_; }

 private:
  bool printedAny_ = false;
};
