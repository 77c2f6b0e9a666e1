#include "flow/element_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flow/doublet.h"
#include "flow/element_set.h"
#include "flow/source.h"
#include "flow/vortex.h"
#include "support/allocation_probe.h"

namespace {

TEST(ElementList, AppendGrowsByOneAndKeepsEarlierElementsInOrder) {
  ElementList list(ElementKind::kDoublet);
  std::vector<const FlowElement*> created;
  for (int32_t expectedCount = 1; expectedCount <= 3; ++expectedCount) {
    EXPECT_EQ(list.Append(), expectedCount);
    created.push_back(&list[expectedCount - 1]);
  }
  ASSERT_EQ(list.count, 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(&list[i], created[static_cast<std::size_t>(i)])
        << "element " << i << " moved or was replaced";
    EXPECT_NE(dynamic_cast<const Doublet*>(&list[i]), nullptr) << "element " << i;
    EXPECT_EQ(list[i].modulated, 0);
    EXPECT_EQ(list[i].position.x, 0.0);
    EXPECT_EQ(list[i].position.y, 0.0);
  }
}

// Appending n elements must cost memory traffic linear in n: an array reallocated on every
// Append would request about 4 n^2 bytes of arrays (1.6 GB here) on the way.
TEST(ElementList, ManyAppendsRequestMemoryLinearInTheirNumber) {
  constexpr int32_t kCount = 20000;
  ElementList list(ElementKind::kSource);
  const AllocationProbe probe;
  for (int32_t i = 0; i < kCount; ++i) list.Append();
  ASSERT_EQ(list.count, kCount);
  const std::size_t perElement = sizeof(Source) + 4 * sizeof(std::unique_ptr<FlowElement>);
  EXPECT_LE(probe.Total(), kCount * perElement);
  for (int32_t i = 0; i < kCount; ++i)
    ASSERT_NE(dynamic_cast<const Source*>(&list[i]), nullptr) << i;
}

TEST(ElementList, ClearReleasesTheElementsAndKeepsTheKind) {
  ElementList list(ElementKind::kDoublet);
  list.Append();
  list.Append();
  list.kind = CodeOf(ElementKind::kVortex);
  list.Clear();
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.items, nullptr);
  EXPECT_EQ(list.kind, CodeOf(ElementKind::kVortex));
  EXPECT_EQ(list.Append(), 1);
  EXPECT_NE(dynamic_cast<const Vortex*>(&list[0]), nullptr);
}

// The list's kind code, not its place in the set, decides what Append creates.
TEST(ElementList, FirstListOfTheSetWithKindThreeCreatesVortices) {
  ElementSet set;
  ElementList& first = set.List(1);
  first.kind = CodeOf(ElementKind::kVortex);
  first.Append();
  first.Append();
  ASSERT_EQ(first.count, 2);
  EXPECT_NE(dynamic_cast<const Vortex*>(&first[0]), nullptr);
  EXPECT_NE(dynamic_cast<const Vortex*>(&first[1]), nullptr);
  EXPECT_EQ(first[0].Kind(), ElementKind::kVortex);
}

// A source that notes its index in `released` when it is destroyed.
class TracedSource : public Source {
 public:
  TracedSource(std::vector<int>& released, int index) : released_(released), index_(index) {}
  ~TracedSource() override { released_.push_back(index_); }

 private:
  std::vector<int>& released_;
  int index_;
};

TEST(ElementList, ClearAndDestructionReleaseElementsInIndexOrder) {
  for (bool byDestructor : {false, true}) {
    std::vector<int> released;
    auto list = std::make_unique<ElementList>(ElementKind::kSource);
    list->items = std::make_unique<std::unique_ptr<FlowElement>[]>(3);
    for (int i = 0; i < 3; ++i) {
      list->items[static_cast<std::size_t>(i)] = std::make_unique<TracedSource>(released, i);
    }
    list->count = 3;
    if (byDestructor) {
      list.reset();
    } else {
      list->Clear();
    }
    EXPECT_EQ(released, (std::vector<int>{0, 1, 2})) << (byDestructor ? "destructor" : "Clear");
  }
}

// A kind with no element class must never leave an entry without an element.
TEST(ElementList, AppendWithAKindOutsideZeroToThreeLeavesTheListUnchanged) {
  for (int32_t kind : {-1, 4, 9}) {
    ElementList list(kind);
    EXPECT_EQ(list.Append(), 0) << "kind " << kind;
    EXPECT_EQ(list.count, 0) << "kind " << kind;
    EXPECT_EQ(list.items, nullptr) << "kind " << kind;
  }
}

}  // namespace
