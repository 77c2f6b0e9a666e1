#pragma once

#include <cstdint>

#include "base/progress_bar.h"
#include "table/table_progress.h"

// A table compiled in memory moves a progress bar with each row written.
class TableRowsOnBar : public TableProgress {
 public:
  explicit TableRowsOnBar(ProgressBar& bar) : bar_(bar) {}
  void RowWritten(int32_t rowsWritten, int32_t rows) override { bar_.Update(rowsWritten, rows); }
  void Finished() override {}

 private:
  ProgressBar& bar_;
};
