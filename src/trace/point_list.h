#pragma once

#include <cstdint>
#include <memory>

// One node of a PointList: `width` doubles and the link to the next node.
struct PointNode {
  std::unique_ptr<double[]> values;
  std::unique_ptr<PointNode> next;
};

// A singly linked list of fixed-width tuples of doubles with a cursor for forward access.
// Appending after Start costs constant time, since the cursor stays on the last node.
// Indices and components are the caller's duty: 0 <= index < nodeCount, 0 <= component < width.
class PointList {
 public:
  PointList() = default;
  ~PointList() { Clear(); }
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;

  // Frees every node (iteratively, so long lists cannot exhaust the stack); counts become 0.
  void Clear();
  // Clear, then `count` (>= 1) nodes of `newWidth` doubles, cursor on the head.
  void Resize(int32_t count, int32_t newWidth);
  // Stores `value` in entry `component` of node `index`, walking from the cursor when
  // index >= cursorIndex and from the head otherwise; the cursor ends on that node.
  void SetValue(int32_t index, int32_t component, double value);
  // Attaches one node after the last; the cursor moves onto it. A list without nodes has
  // nothing to attach to and is left as it is.
  void AppendNode();
  // One node of width 2 holding (x, y); pointCount 1.
  void Start(double x, double y);
  // AppendNode, then (x, y) into it; pointCount grows by 1. On a list without nodes it is Start.
  void Append(double x, double y);

  // Reads entry `component` of node `index`, walking from the head (the cursor is not moved).
  double GetValue(int32_t index, int32_t component) const;
  // The first node, for walking the list in order; null when empty.
  const PointNode* Head() const { return head.get(); }

  int32_t nodeCount = 0;
  int32_t width = 0;
  int32_t cursorIndex = 0;
  std::unique_ptr<PointNode> head;
  PointNode* cursor = nullptr;
  int32_t pointCount = 0;

 private:
  std::unique_ptr<PointNode> MakeNode() const;
};
