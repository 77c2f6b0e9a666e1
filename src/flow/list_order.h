#pragma once

// How a field's four element lists, by position 1 to 4, are combined: the x velocities are
// visited in the order 3, 2, 4, 1 (which decides which element receives which random draw) and
// totalled as ((L3 + L2) + L4) + L1; the y velocities as ((L4 + L3) + L2) + L1. Each list's own
// total starts from 0 and adds its elements in index order. T is a double or a vector of
// doubles.
namespace flow {

inline constexpr int kListVisitOrder[4] = {3, 2, 4, 1};

// sum := the field's x (or y) velocity from `total`, where total[p - 1] holds the total of
// the list at position p. (Results go through references: vectors returned by value would
// cross calls in a different form on each instruction set.)
template <class T>
[[gnu::always_inline]] inline void TotalOfListsX(const T* total, T& sum) {
  sum = ((total[2] + total[1]) + total[3]) + total[0];
}

template <class T>
[[gnu::always_inline]] inline void TotalOfListsY(const T* total, T& sum) {
  sum = ((total[3] + total[2]) + total[1]) + total[0];
}

}  // namespace flow
