#include "portrait/streamline_tracing.h"

#include <algorithm>
#include <cmath>

#include "document/effect_document.h"
#include "portrait/page_angles.h"
#include "portrait/page_spacing.h"
#include "portrait/portrait_layout.h"
#include "portrait/reversed_field.h"

namespace {

// A half is traced in pieces that start short and double up to kPiecePoints: most lines soon
// meet another one, and the points traced past that meeting are wasted.
constexpr int32_t kFirstPiecePoints = 8;
constexpr int32_t kPiecePoints = 500;
// A half that stays within half a page unit for this many points has stalled (in a sink, where
// the steps jump about the singular point): nothing more of it would show.
constexpr std::size_t kStallPoints = 32;
constexpr std::size_t kMaxPoints = 20000;
constexpr double kStartSeparation = 10.0;
constexpr double kClosestApproach = 4.0;

bool Finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double Distance(const Vec2& a, const Vec2& b) { return Length(Difference(a, b)); }

// How one half of a line ended.
enum class HalfEnd { kOpen, kClosed };

// Grows the halves of one line piece by piece with the document's current field, filing
// what it draws in the page spacing as it goes.
class LineGrowth {
 public:
  LineGrowth(EffectDocument& document, const PortraitLayout& layout, PageSpacing& spacing)
      : document_(document),
        layout_(layout),
        spacing_(spacing),
        pageUnit_(1.0 / layout.PageScale()) {}

  // Starts line `line` at `start`, filing its start point.
  void Begin(int32_t line, const Vec2& start) {
    line_ = line;
    spacing_.Add(layout_.ToPage(start), line_, 0.0);
  }

  // Extends `points` (holding the start) until the half ends: forwards with the document's
  // field, backwards with `reversed` when it is given. Arc lengths grow along the half with
  // sign +1 forwards, -1 backwards, from 0 at the start.
  HalfEnd Grow(std::vector<Vec2>& points, std::size_t budget, ReversedField* reversed = nullptr) {
    const double sign = reversed == nullptr ? 1.0 : -1.0;
    double arc = 0.0;
    Vec2 last = layout_.ToPage(points.back());
    std::size_t stallStart = points.size() - 1;
    for (int32_t pieceLength = kFirstPiecePoints;;
         pieceLength = std::min(2 * pieceLength, kPiecePoints)) {
      document_.tracer().maxTracePoints = pieceLength;
      if (reversed == nullptr) {
        document_.tracer().TraceLine(points.back(), 0);
      } else {
        reversed->TraceLine(points.back(), 0);
      }
      const PointList& piece = document_.tracer().Line(0);
      const PointNode* node = piece.Head();
      bool inside = piece.nodeCount == pieceLength + 2;
      for (int32_t i = 0; node != nullptr && i < piece.nodeCount; ++i, node = node->next.get()) {
        const Vec2 p{node->values[0], node->values[1]};
        if (i == 0) continue;
        if (!Finite(p)) return HalfEnd::kOpen;
        const Vec2 page = layout_.ToPage(p);
        const double next = arc + sign * Length(Difference(page, last));
        const PageSpacing::Sample* near =
            spacing_.Near(page, kClosestApproach, line_, next, kOwnWindow);
        if (near != nullptr) {
          // Coming back onto its own beginning closes the line; any other meeting ends it.
          const bool closes = near->line == line_ && std::fabs(near->arc) < kOwnWindow && sign > 0;
          return closes ? HalfEnd::kClosed : HalfEnd::kOpen;
        }
        spacing_.AddSegment(last, arc, page, next, line_);
        arc = next;
        last = page;
        points.push_back(p);
        if (points.size() >= budget) return HalfEnd::kOpen;
        inside = inside && Inside(p);
        if (points.size() - 1 - stallStart >= kStallPoints) {
          if (Stalled(points, stallStart)) return HalfEnd::kOpen;
          stallStart = points.size() - 1;
        }
      }
      if (!inside) return HalfEnd::kOpen;
    }
  }

  // Within the trace bounds (edges included).
  bool Inside(const Vec2& p) const {
    const Rect& b = document_.tracer().traceBounds;
    return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY;
  }

 private:
  // Along its own arc a line may pass this near itself without meeting itself (page units).
  static constexpr double kOwnWindow = 3.0 * kClosestApproach;

  bool Stalled(const std::vector<Vec2>& points, std::size_t windowStart) const {
    for (std::size_t i = windowStart + 1; i < points.size(); ++i) {
      if (Distance(points[windowStart], points[i]) > 0.5 * pageUnit_) return false;
    }
    return true;
  }

  EffectDocument& document_;
  const PortraitLayout& layout_;
  PageSpacing& spacing_;
  double pageUnit_;
  int32_t line_ = 0;
};

Streamline TraceOne(EffectDocument& document, int32_t index, const Vec2& start,
                    LineGrowth& growth) {
  Streamline line;
  line.points.push_back(start);
  growth.Begin(index, start);
  line.closed = growth.Grow(line.points, kMaxPoints) == HalfEnd::kClosed;
  if (line.closed || line.points.size() >= kMaxPoints) return line;
  std::vector<Vec2> backward{start};
  ReversedField reversed(document);
  growth.Grow(backward, kMaxPoints - line.points.size() + 1, &reversed);
  // The backward half, turned round to run with the flow, then the forward half.
  std::vector<Vec2> joined(backward.rbegin(), backward.rend() - 1);
  joined.insert(joined.end(), line.points.begin(), line.points.end());
  line.points = std::move(joined);
  return line;
}

}  // namespace

std::vector<Vec2> StreamlineStarts(const EffectDocument& document, int32_t lines) {
  const Rect& d = document.domain;
  std::vector<Vec2> starts;
  const double ring = std::min(std::fabs(d.maxX - d.minX), std::fabs(d.maxY - d.minY)) / 16.0;
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = document.elements().List(position);
    for (int32_t e = 0; e < list.count; ++e) {
      const Vec2 centre = list[e].position;
      for (int32_t k = 0; k < lines; ++k) {
        const double angle = kPageTwoPi * k / lines;
        const double radius = ring * (0.5 + static_cast<double>(k) / lines);
        starts.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
      }
    }
  }
  for (int32_t row = 0; row < lines; ++row) {
    for (int32_t column = 0; column < lines; ++column) {
      starts.push_back({d.minX + (column + 0.5) / lines * (d.maxX - d.minX),
                        d.maxY - (row + 0.5) / lines * (d.maxY - d.minY)});
    }
  }
  return starts;
}

std::vector<Streamline> TraceStreamlines(EffectDocument& document, const std::vector<Vec2>& starts,
                                         const PortraitLayout& layout,
                                         const std::function<void(std::size_t)>& onStart) {
  const Rect& d = document.domain;
  document.tracer().traceBounds = Rect{std::min(d.minX, d.maxX), std::min(d.minY, d.maxY),
                                       std::max(d.minX, d.maxX), std::max(d.minY, d.maxY)};
  document.tracer().SetLineCount(1);
  PageSpacing spacing(layout);
  LineGrowth growth(document, layout, spacing);
  std::vector<Streamline> lines;
  for (std::size_t index = 0; index < starts.size(); ++index) {
    if (onStart) onStart(index);
    const Vec2& start = starts[index];
    const Vec2 page = layout.ToPage(start);
    if (!growth.Inside(start) || spacing.Near(page, kStartSeparation, -1, 0.0, 0.0) != nullptr)
      continue;
    lines.push_back(TraceOne(document, static_cast<int32_t>(lines.size()), start, growth));
  }
  return lines;
}
