#pragma once

#include <cstdint>

// What the engine reports while it writes: each row once it has been written, and the end of
// a compilation whose rows were all written (not of one that stopped at a failed write).
class TableProgress {
 public:
  virtual ~TableProgress() = default;

  // `rowsWritten` of `rows` rows have been written, the last one just now.
  virtual void RowWritten(int32_t rowsWritten, int32_t rows) = 0;
  // Every row has been written.
  virtual void Finished() = 0;
};

// Reports nothing.
class SilentProgress : public TableProgress {
 public:
  void RowWritten(int32_t, int32_t) override {}
  void Finished() override {}
};
