#pragma once

// Part of the lane loops: included by table/lane_path_body.h inside a lane path's namespace,
// after table/lane_stages.h, so it includes nothing itself.

// Lane i of a lane mask (a comparison's result): a pack of one lane gives a truth value.
template <class Mask>
[[gnu::always_inline]] inline bool MaskLane(const Mask& mask, std::size_t i) {
  if constexpr (std::is_arithmetic_v<Mask>) {
    return mask != 0;
  } else {
    return mask[i] != 0;
  }
}

// The cells of a group of L lanes: lane l works on the block's cell first + l, or, in a short
// last group, on the last cell again (those spare lanes are discarded). GroupCells finds the
// cells' columns and rows by walking the grid (no division per cell), loads the start points a
// pack at a time where a pack's cells lie side by side in one row, and looks the end points up
// a pack at a time.
template <std::size_t L>
class GroupCells {
 public:
  using Stages = LaneStages<L>;
  using Pack = typename Stages::Pack;
  static constexpr std::size_t W = Stages::W;

  // The walk starts at cell `index` of the grid.
  GroupCells(const CellGrid& grid, int64_t index)
      : grid_(grid),
        width_(grid.width()),
        nextColumn_(static_cast<int32_t>(index % width_)),
        nextRow_(static_cast<int32_t>(index / width_)) {}

  // Takes the next `count` cells (1 to L) of the walk and puts their start points in the lanes
  // of `at`.
  void Start(std::size_t count, Stages& at) {
    count_ = count;
    for (std::size_t l = 0; l < L; ++l) {
      column_[l] = nextColumn_;
      row_[l] = nextRow_;
      if (l + 1 < count) Advance();
    }
    Advance();
    for (std::size_t n = 0; n < Stages::N; ++n) StartPack(n, at.x[n], at.y[n]);
  }

  // cells[l] := the cell that lane l's end point names, for the cells taken by Start.
  void Locate(const Stages& at, TableCell* cells) const {
    for (std::size_t n = 0; n * W < count_; ++n) {
      Pack column, row;
      grid_.Quotients(at.x[n], at.y[n], column, row);
      decltype(column < column) inside;
      grid_.Inside(column, row, inside);
      for (std::size_t i = 0; i < W && n * W + i < count_; ++i) {
        const std::size_t l = n * W + i;
        cells[l] = MaskLane(inside, i)
                       ? TableCell{static_cast<int32_t>(LaneOf(column, i)),
                                   static_cast<int32_t>(LaneOf(row, i)), CELL_INSIDE}
                       : grid_.Locate(LaneOf(at.x[n], i), LaneOf(at.y[n], i), column_[l], row_[l]);
      }
    }
  }

 private:
  void Advance() {
    if (++nextColumn_ == width_) {
      nextColumn_ = 0;
      ++nextRow_;
    }
  }

  // The start points of pack n's lanes.
  void StartPack(std::size_t n, Pack& x, Pack& y) const {
    const std::size_t l = n * W;
    const bool sideBySide = row_[l + W - 1] == row_[l] && column_[l + W - 1] == column_[l] + static_cast<int32_t>(W - 1);
    if (sideBySide) {
      __builtin_memcpy(&x, grid_.StartXs() + column_[l], sizeof x);
      y = grid_.StartY(row_[l]) - Pack{};
      return;
    }
    for (std::size_t i = 0; i < W; ++i) {
      SetLane(x, i, grid_.StartX(column_[l + i]));
      SetLane(y, i, grid_.StartY(row_[l + i]));
    }
  }

  const CellGrid& grid_;
  int32_t width_;
  int32_t nextColumn_;
  int32_t nextRow_;
  std::size_t count_ = 0;
  int32_t column_[L] = {};
  int32_t row_[L] = {};
};
