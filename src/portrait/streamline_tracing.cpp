#include "portrait/streamline_tracing.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/effect_document.h"
#include "portrait/page_spacing.h"
#include "portrait/portrait_layout.h"

namespace {

constexpr int32_t kPiecePoints = 500;
constexpr std::size_t kMaxPoints = 20000;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kStartSeparation = 10.0;
constexpr double kClosestApproach = 4.0;

bool Finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double Distance(const Vec2& a, const Vec2& b) { return Length(Difference(a, b)); }

// Follows a line as it grows and says when it has come back to its start: within the
// longest step so far (at least two page units), once it has been three times that far away.
class ClosureWatch {
 public:
  ClosureWatch(const Vec2& start, double pageUnit) : start_(start), tolerance_(2.0 * pageUnit) {}

  bool Closes(const Vec2& previous, const Vec2& point) {
    tolerance_ = std::max(tolerance_, Distance(previous, point));
    const double away = Distance(start_, point);
    if (!left_) {
      left_ = away > 3.0 * tolerance_;
      return false;
    }
    return away < tolerance_;
  }

 private:
  Vec2 start_;
  double tolerance_;
  bool left_ = false;
};

// The field reversed while it lives, the way a compilation reverses it; the document's own
// evaluators and a fresh integrator of its kind are back afterwards.
class ReversedField {
 public:
  explicit ReversedField(EffectDocument& document) : document_(document) {
    forwardX_ = std::move(document.velocityX);
    forwardY_ = std::move(document.velocityY);
    document.velocityX = std::make_unique<ReverseVelocityX>();
    document.velocityY = std::make_unique<ReverseVelocityY>();
    for (VelocityComponent* component : {document.velocityX.get(), document.velocityY.get()}) {
      component->BindPoint(&document.point);
      component->BindElements(&document.elements());
    }
    document.SetIntegratorKind(document.integratorKind);
  }
  ~ReversedField() {
    document_.velocityX = std::move(forwardX_);
    document_.velocityY = std::move(forwardY_);
    document_.SetIntegratorKind(document_.integratorKind);
  }
  ReversedField(const ReversedField&) = delete;
  ReversedField& operator=(const ReversedField&) = delete;

 private:
  EffectDocument& document_;
  std::unique_ptr<VelocityComponent> forwardX_;
  std::unique_ptr<VelocityComponent> forwardY_;
};

// Grows one half of a line piece by piece with the document's current field.
class LineGrowth {
 public:
  LineGrowth(EffectDocument& document, const PortraitLayout& layout, const PageSpacing& spacing)
      : document_(document), layout_(layout), spacing_(spacing), pageUnit_(1.0 / layout.PageScale()) {}

  // Extends `points` (holding the start) until the half ends; true when it closed.
  bool Grow(std::vector<Vec2>& points, std::size_t budget, bool watchClosure) {
    ClosureWatch watch(points.front(), pageUnit_);
    for (;;) {
      const std::size_t pieceStart = points.size() - 1;
      document_.TraceLine(points.back(), 0);
      const PointList& piece = document_.Line(0);
      const PointNode* node = piece.Head();
      bool inside = piece.nodeCount == kPiecePoints + 2;
      for (int32_t i = 0; node != nullptr && i < piece.nodeCount; ++i, node = node->next.get()) {
        const Vec2 p{node->values[0], node->values[1]};
        if (i == 0) continue;
        if (!Finite(p) || spacing_.Crowded(layout_.ToPage(p), kClosestApproach)) return false;
        if (watchClosure && watch.Closes(points.back(), p)) return true;
        points.push_back(p);
        if (points.size() >= budget) return false;
        inside = inside && Inside(p);
      }
      if (!inside || Stalled(points, pieceStart)) return false;
    }
  }

 private:
  bool Inside(const Vec2& p) const {
    const Rect& b = document_.traceBounds;
    return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY;
  }

  bool Stalled(const std::vector<Vec2>& points, std::size_t pieceStart) const {
    for (std::size_t i = pieceStart + 1; i < points.size(); ++i) {
      if (Distance(points[pieceStart], points[i]) > 0.5 * pageUnit_) return false;
    }
    return true;
  }

  EffectDocument& document_;
  const PortraitLayout& layout_;
  const PageSpacing& spacing_;
  double pageUnit_;
};

Streamline TraceOne(EffectDocument& document, const Vec2& start, LineGrowth& growth) {
  Streamline line;
  line.points.push_back(start);
  line.closed = growth.Grow(line.points, kMaxPoints, true);
  if (line.closed || line.points.size() >= kMaxPoints) return line;
  std::vector<Vec2> backward{start};
  {
    ReversedField reversed(document);
    growth.Grow(backward, kMaxPoints - line.points.size() + 1, false);
  }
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
        const double angle = kTwoPi * k / lines;
        const double radius = ring * (0.5 + static_cast<double>(k) / lines);
        starts.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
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
                                         const PortraitLayout& layout) {
  const Rect& d = document.domain;
  document.traceBounds = Rect{std::min(d.minX, d.maxX), std::min(d.minY, d.maxY),
                              std::max(d.minX, d.maxX), std::max(d.minY, d.maxY)};
  document.maxTracePoints = kPiecePoints;
  document.SetLineCount(1);
  PageSpacing spacing(layout);
  LineGrowth growth(document, layout, spacing);
  std::vector<Streamline> lines;
  for (const Vec2& start : starts) {
    if (spacing.Crowded(layout.ToPage(start), kStartSeparation)) continue;
    lines.push_back(TraceOne(document, start, growth));
    spacing.AddLine(lines.back().points, layout);
  }
  return lines;
}
