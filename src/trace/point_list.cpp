/*
 * Builds and walks a chain of nodes in which each node owns the next. Start sets up a one-node
 * list of width 2, and Append extends it through AppendNode and SetValue, which share the cursor.
 * The cursor and cursorIndex must change together, because forward walks count their steps from
 * that pair.
 */
#include "trace/point_list.h"

// make_unique zero-fills the array, so entries not yet set read as 0.0.
std::unique_ptr<PointNode> PointList::MakeNode() const {
  auto node = std::make_unique<PointNode>();
  node->values = std::make_unique<double[]>(static_cast<std::size_t>(width));
  return node;
}

void PointList::Clear() {
  std::unique_ptr<PointNode> node = std::move(head);
  // The move takes the successor out before the old node is deleted, so that node dies with an
  // empty link and its destructor does not recurse.
  for (int32_t i = 0; i < nodeCount && node; ++i) node = std::move(node->next);
  nodeCount = 0;
  width = 0;
  cursorIndex = 0;
  cursor = nullptr;
}

void PointList::Resize(int32_t count, int32_t newWidth) {
  Clear();
  nodeCount = count;
  width = newWidth;
  head = MakeNode();
  PointNode* last = head.get();
  for (int32_t i = 1; i < count; ++i) {
    last->next = MakeNode();
    last = last->next.get();
  }
  cursor = head.get();
  cursorIndex = 0;
}

void PointList::SetValue(int32_t index, int32_t component, double value) {
  PointNode* node;
  int32_t steps;
  // With the cursor on node 5, index 7 takes two steps from there, while index 2 takes two steps
  // from the head, as links only lead forward.
  if (index >= cursorIndex) {
    node = cursor;
    steps = index - cursorIndex;
  } else {
    node = head.get();
    steps = index;
  }
  for (int32_t i = 0; i < steps; ++i) node = node->next.get();
  node->values[static_cast<std::size_t>(component)] = value;
  cursor = node;
  cursorIndex = index;
}

void PointList::AppendNode() {
  if (!cursor) return;
  PointNode* last = cursor;
  for (int32_t i = cursorIndex; i < nodeCount - 1; ++i) last = last->next.get();
  last->next = MakeNode();
  cursor = last->next.get();
  cursorIndex = nodeCount;
  ++nodeCount;
}

void PointList::Start(double x, double y) {
  Resize(1, 2);
  SetValue(0, 0, x);
  SetValue(0, 1, y);
  pointCount = 1;
}

void PointList::Append(double x, double y) {
  if (nodeCount == 0) {
    Start(x, y);
    return;
  }
  // Relies on pointCount equalling nodeCount here: the new node's index is the old nodeCount, so
  // both writes find the cursor already on it.
  AppendNode();
  SetValue(pointCount, 0, x);
  SetValue(pointCount, 1, y);
  ++pointCount;
}

double PointList::GetValue(int32_t index, int32_t component) const {
  const PointNode* node = head.get();
  for (int32_t i = 0; i < index; ++i) node = node->next.get();
  return node->values[static_cast<std::size_t>(component)];
}
