// Streamlines as CSV: the shortest text that reads back as each value, every recorded point
// once, and a stream that refuses the text reported.

#include "trace/trace_csv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/file_handle.h"
#include "support/memory_stream.h"

namespace {

TEST(TraceCsv, WritesEveryRecordedPointWithTheShortestExactText) {
  PointList line;
  line.Start(0.1, -0.0);
  line.Append(1e300, 5.0);
  line.Append(7.0, 8.0);
  line.nodeCount = 2;  // a node beyond nodeCount is not recorded
  MemoryStream out;
  TraceCsv csv(out.stream());
  csv.Header();
  csv.Line(line, 4);
  ASSERT_TRUE(csv.Finish());
  EXPECT_EQ(out.Finish(), "line,point,x,y\n4,0,0.1,-0\n4,1,1e+300,5\n");
}

TEST(TraceCsv, AStreamThatRefusesTheTextFails) {
  FileHandle full = FileHandle::Open("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full here";
  TraceCsv csv(full.get());
  csv.Header();
  EXPECT_FALSE(csv.Finish());
}

}  // namespace
