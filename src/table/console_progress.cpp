/*
 * Prints progress on a single console line, which the carriage return lets the next message
 * overwrite.
 */
#include "table/console_progress.h"

#include <cstdio>

void ConsoleProgress::RowWritten(int32_t rowsWritten, int32_t rows) {
  // The product is made in 64 bits because 100 * rowsWritten would overflow 32 bits from 21474837
  // rows on; rows must not be 0.
  std::printf("%d%% completed\r", static_cast<int>(int64_t{100} * rowsWritten / rows));
  printedAny_ = true;
}

void ConsoleProgress::Finished() {
  std::printf("%d%% completed. Done!", 100);
  printedAny_ = true;
}
