#include "trace/point_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

// The nodes of `list` in order, found by following `next` from the head for nodeCount nodes.
std::vector<PointNode*> Nodes(const PointList& list) {
  std::vector<PointNode*> nodes;
  PointNode* node = list.head.get();
  for (int32_t i = 0; i < list.nodeCount && node; ++i, node = node->next.get())
    nodes.push_back(node);
  return nodes;
}

// Checks that the cursor is the node that cursorIndex names, and that the chain holds exactly
// nodeCount nodes, the last with no successor.
void ExpectConsistent(const PointList& list) {
  std::vector<PointNode*> nodes = Nodes(list);
  ASSERT_EQ(static_cast<int32_t>(nodes.size()), list.nodeCount);
  if (list.nodeCount == 0) {
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.cursor, nullptr);
    return;
  }
  EXPECT_EQ(nodes.back()->next, nullptr);
  ASSERT_LT(list.cursorIndex, list.nodeCount);
  EXPECT_EQ(list.cursor, nodes[static_cast<size_t>(list.cursorIndex)]);
}

TEST(PointListTest, NewAndClearedListsHoldNothing) {
  PointList list;
  EXPECT_EQ(list.nodeCount, 0);
  EXPECT_EQ(list.width, 0);
  EXPECT_EQ(list.cursorIndex, 0);
  EXPECT_EQ(list.pointCount, 0);
  ExpectConsistent(list);
  list.Clear();
  ExpectConsistent(list);

  list.Resize(4, 3);
  list.SetValue(2, 1, 5.0);
  list.Clear();
  EXPECT_EQ(list.nodeCount, 0);
  EXPECT_EQ(list.width, 0);
  EXPECT_EQ(list.cursorIndex, 0);
  ExpectConsistent(list);
}

TEST(PointListTest, ResizeLinksFreshNodesAndPutsTheCursorOnTheHead) {
  PointList list;
  list.Start(1.0, 2.0);
  list.Append(3.0, 4.0);
  list.Resize(5, 3);
  EXPECT_EQ(list.nodeCount, 5);
  EXPECT_EQ(list.width, 3);
  EXPECT_EQ(list.cursorIndex, 0);
  EXPECT_EQ(list.cursor, list.head.get());
  ExpectConsistent(list);
  // Every node has room for `width` values.
  for (int32_t i = 0; i < 5; ++i) {
    for (int32_t c = 0; c < 3; ++c) list.SetValue(i, c, 10.0 * i + c);
  }
  for (int32_t i = 0; i < 5; ++i) {
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(list.GetValue(i, c), 10.0 * i + c);
  }
}

// SetValue starts its walk at the cursor when index >= cursorIndex and at the head otherwise.
// The cursor is deliberately placed `skew` nodes beyond the node cursorIndex names, so the node
// that receives the value shows where the walk started.
struct WalkCase {
  const char* name;
  int32_t cursorNode;   // the node the cursor actually stands on
  int32_t cursorIndex;  // the index the list believes the cursor has
  int32_t index;        // the index passed to SetValue
  int32_t writtenNode;  // the node that must receive the value
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class SetValueWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SetValueWalkTest, WritesTheNodeTheWalkReaches) {
  const WalkCase& c = GetParam();
  PointList list;
  list.Resize(8, 2);
  std::vector<PointNode*> nodes = Nodes(list);
  for (int32_t i = 0; i < 8; ++i) list.SetValue(i, 0, -1.0);
  list.cursor = nodes[static_cast<size_t>(c.cursorNode)];
  list.cursorIndex = c.cursorIndex;

  list.SetValue(c.index, 0, 42.0);

  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(nodes[static_cast<size_t>(i)]->values[0], i == c.writtenNode ? 42.0 : -1.0)
        << "node " << i;
  }
  EXPECT_EQ(list.cursor, nodes[static_cast<size_t>(c.writtenNode)]);
  EXPECT_EQ(list.cursorIndex, c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, SetValueWalkTest,
    ::testing::Values(
        // Consistent cursor: every index reaches its own node.
        WalkCase{"BelowCursorFromHead", 5, 5, 2, 2}, WalkCase{"HeadBelowCursor", 5, 5, 0, 0},
        WalkCase{"AtCursor", 5, 5, 5, 5}, WalkCase{"AboveCursor", 3, 3, 7, 7},
        // Cursor two nodes ahead of its index: walks that start at the cursor land two nodes on.
        WalkCase{"EqualIndexWritesTheCursorNodeWithoutWalking", 4, 2, 2, 4},
        WalkCase{"AboveIndexWalksOnFromTheCursor", 4, 2, 3, 5},
        WalkCase{"BelowIndexWalksFromTheHead", 4, 2, 1, 1}),
    [](const ::testing::TestParamInfo<WalkCase>& testCase) { return testCase.param.name; });

TEST(PointListTest, AppendNodeWalksFromTheCursorToTheEnd) {
  PointList list;
  list.Resize(3, 2);
  list.SetValue(1, 0, 7.0);  // cursor on node 1, so the walk to the end takes one step
  PointNode* oldLast = Nodes(list).back();

  list.AppendNode();

  EXPECT_EQ(list.nodeCount, 4);
  EXPECT_EQ(list.cursorIndex, 3);
  EXPECT_EQ(list.cursor, oldLast->next.get());
  ExpectConsistent(list);
  list.SetValue(3, 1, 9.0);  // the new node has `width` values
  EXPECT_EQ(list.GetValue(3, 1), 9.0);
  EXPECT_EQ(list.GetValue(1, 0), 7.0);
}

TEST(PointListTest, StartAndAppendRecordPointsInOrderWithTheCursorOnTheLast) {
  PointList list;
  list.Start(1.5, -2.5);
  EXPECT_EQ(list.nodeCount, 1);
  EXPECT_EQ(list.width, 2);
  EXPECT_EQ(list.pointCount, 1);
  for (int32_t i = 1; i < 6; ++i) {
    list.Append(i * 10.0, -i * 10.0);
    // The cursor stays on the last node, so the next Append walks nothing.
    EXPECT_EQ(list.cursorIndex, list.nodeCount - 1);
    EXPECT_EQ(list.pointCount, list.nodeCount);
    ExpectConsistent(list);
  }
  EXPECT_EQ(list.nodeCount, 6);
  EXPECT_EQ(list.GetValue(0, 0), 1.5);
  EXPECT_EQ(list.GetValue(0, 1), -2.5);
  for (int32_t i = 1; i < 6; ++i) {
    EXPECT_EQ(list.GetValue(i, 0), i * 10.0);
    EXPECT_EQ(list.GetValue(i, 1), -i * 10.0);
  }

  // A second Start replaces the whole line.
  list.Start(8.0, 9.0);
  EXPECT_EQ(list.nodeCount, 1);
  EXPECT_EQ(list.pointCount, 1);
  EXPECT_EQ(list.GetValue(0, 0), 8.0);
  ExpectConsistent(list);
}

TEST(PointListTest, AppendOnAListWithoutNodesStartsIt) {
  PointList list;
  list.AppendNode();
  ExpectConsistent(list);
  EXPECT_EQ(list.nodeCount, 0);

  list.Append(3.0, 4.0);
  EXPECT_EQ(list.nodeCount, 1);
  EXPECT_EQ(list.pointCount, 1);
  EXPECT_EQ(list.GetValue(0, 0), 3.0);
  EXPECT_EQ(list.GetValue(0, 1), 4.0);
  ExpectConsistent(list);
}

TEST(PointListTest, ALongListIsFreedWithoutDeepRecursion) {
  // Freeing node by node through the owning links would recurse once per node; a million
  // nodes would exhaust the stack.
  auto list = std::make_unique<PointList>();
  list->Start(0.0, 0.0);
  for (int32_t i = 1; i < 1000000; ++i) list->Append(i, -i);
  EXPECT_EQ(list->nodeCount, 1000000);
  EXPECT_EQ(list->cursor->values[0], 999999.0);
  list.reset();

  PointList cleared;
  cleared.Start(0.0, 0.0);
  for (int32_t i = 1; i < 1000000; ++i) cleared.Append(i, -i);
  cleared.Clear();
  ExpectConsistent(cleared);
}

}  // namespace
