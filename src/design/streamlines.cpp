/*
 * Turns the start points of a request into streamlines as JSON, and samples one element's envelope
 * along a ray. TraceStreamlines checks the cost on a first document, splits the starts into
 * consecutive runs, traces each run on a document of its own and joins the results in the order of
 * the starts. The helper threads share the starts and the vector of results, where each writes a
 * different slot.
 */
#include "design/streamlines.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

#include "design/request_fields.h"
#include "document/effect_document.h"

namespace {

// JSON has no spelling for infinity or NaN, so such a coordinate becomes null and keeps its place
// in the flat array.
EffectJson Coordinate(double value) {
  return std::isfinite(value) ? EffectJson(value) : EffectJson(nullptr);
}

// `value` rounded to `decimals` decimals (kept as it is when `decimals` is below 0, or when the
// rounding would leave the finite doubles).
double Rounded(double value, int decimals) {
  if (decimals < 0) return value;
  // With 2 decimals, 1.2345 becomes 123.45, then 123, then 1.23. With 400 decimals the scale is
  // infinite and the quotient is NaN, so the value comes back unrounded.
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  return std::isfinite(rounded) ? rounded : value;
}

// A number that is not finite is still stored in `value` before the false result, so a caller must
// not use `value` after a failure.
bool ReadFinite(const EffectJson& json, double& value) {
  if (!json.is_number()) return false;
  value = json.get<double>();
  return std::isfinite(value);
}

EffectJson LineJson(const PointList& list, int decimals) {
  EffectJson line = EffectJson::array();
  const PointNode* node = list.Head();
  for (int32_t i = 0; i < list.nodeCount && node != nullptr; ++i, node = node->next.get()) {
    line.push_back(Coordinate(Rounded(node->values[0], decimals)));
    line.push_back(Coordinate(Rounded(node->values[1], decimals)));
  }
  return line;
}

// An absent key leaves the default passed in `value`.
double ReadReal(RequestFields& fields, const char* key, double value) {
  const EffectJson* json = fields.Value(key);
  if (json != nullptr && !ReadFinite(*json, value))
    throw RequestError(key, "expected a finite number");
  return value;
}

// At least this many lines go to each tracing thread, and at most this many threads trace.
constexpr std::size_t kLinesPerThread = 16;
constexpr std::size_t kMaxTraceThreads = 8;

std::size_t ThreadCount() {
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one thread.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxTraceThreads);
}

void CheckTraceable(const EffectDocument& document, std::size_t lineCount) {
  if (document.tracer().GetIntegrator() == nullptr) {
    throw RequestError("integratorKind",
                       "names no integrator (kinds are 0 to 3): nothing can be traced",
                       RequestError::Scope::kEffect);
  }
  // Widened to 64 bits before the sum and product. A limit of 200 counts as 202 points a line, so
  // 2000 lines come to 404,000; a negative limit counts as 0.
  const int64_t pointsPerLine = std::max<int64_t>(document.tracer().maxTracePoints, 0) + 2;
  if (pointsPerLine * static_cast<int64_t>(lineCount) > kMaxTracePointsInAll) {
    throw RequestError(
        "maxTracePoints",
        "too many points to trace " + std::to_string(lineCount) + " lines in the designer",
        RequestError::Scope::kEffect);
  }
}

// Traces share `part` of `parts` of the lines, a run of consecutive start points, in order,
// with a document (and so a generator) of its own.
EffectJson TraceShare(EffectDocument& document, const std::vector<Vec2>& starts, std::size_t part,
                      std::size_t parts, int decimals) {
  EffectJson lines = EffectJson::array();
  document.tracer().SetLineCount(1);
  // Each share ends where the next begins, so no start is lost or traced twice: 50 starts in 4
  // parts end at 12, 25, 37 and 50.
  const std::size_t end = starts.size() * (part + 1) / parts;
  for (std::size_t k = starts.size() * part / parts; k < end; ++k) {
    document.tracer().TraceLine(starts[k], 0);
    lines.push_back(LineJson(document.tracer().Line(0), decimals));
  }
  return lines;
}

}  // namespace

std::vector<Vec2> ReadStartPoints(RequestFields& fields) {
  const EffectJson* starts = fields.Value("starts");
  if (starts == nullptr || !starts->is_array())
    throw RequestError("starts", "expected an array of [x, y] pairs");
  if (starts->size() > kMaxTraceStarts) {
    throw RequestError("starts", "at most " + std::to_string(kMaxTraceStarts) + " start points");
  }
  std::vector<Vec2> points;
  points.reserve(starts->size());
  for (std::size_t k = 0; k < starts->size(); ++k) {
    const EffectJson& pair = (*starts)[k];
    Vec2 point;
    if (!pair.is_array() || pair.size() != 2 || !ReadFinite(pair[0], point.x) ||
        !ReadFinite(pair[1], point.y)) {
      throw RequestError("starts[" + std::to_string(k) + "]",
                         "expected [x, y], two finite numbers");
    }
    points.push_back(point);
  }
  return points;
}

EffectJson TraceStreamlines(const std::function<std::unique_ptr<EffectDocument>()>& makeDocument,
                            const std::vector<Vec2>& starts, int decimals) {
  std::unique_ptr<EffectDocument> first = makeDocument();
  CheckTraceable(*first, starts.size());
  // Elements that draw random numbers make a line depend on the draws of the lines before it, so
  // those effects stay on one thread. Otherwise 50 starts ask for 1 + 50 / 16 = 4 threads, and
  // fewer than 16 starts for one.
  const std::size_t threads = first->elements().DrawsRandomNumbers()
                                  ? 1
                                  : std::min(ThreadCount(), 1 + starts.size() / kLinesPerThread);
  // Sized before any thread starts: the slots never move, and no lock is needed.
  std::vector<EffectJson> parts(threads);
  std::vector<std::thread> helpers;
  for (std::size_t part = 1; part < threads; ++part) {
    // `makeDocument` runs on the helper threads, several at once, so it must bear concurrent
    // calls. `part` is captured by value because the loop goes on changing it.
    helpers.emplace_back(
        [&, part] { parts[part] = TraceShare(*makeDocument(), starts, part, threads, decimals); });
  }
  parts[0] = TraceShare(*first, starts, 0, threads, decimals);
  // The slots may be read only after every helper has ended.
  for (std::thread& helper : helpers) helper.join();
  EffectJson lines = EffectJson::array();
  for (EffectJson& part : parts) {
    for (EffectJson& line : part) lines.push_back(std::move(line));
  }
  return lines;
}

EffectJson EnvelopeCurve(EffectDocument& document, RequestFields& fields) {
  int32_t list = 0;
  int32_t index = 0;
  int32_t samples = 100;
  fields.Integer("list", 0, 3, list);
  fields.Integer("index", 0, INT32_MAX, index);
  fields.Integer("samples", 2, 1000, samples);
  const double distance = ReadReal(fields, "distance", 100.0);
  // The request counts lists from 0, the element set from 1.
  const ElementList& elements = document.elements().List(list + 1);
  if (index >= elements.count) throw RequestError("index", "no such element in this list");
  const FlowElement& element = elements[index];
  EffectJson factors = EffectJson::array();
  // A fresh generator: the curve evaluates the envelope whether or not its element is
  // modulated, and the same request gives the same curve.
  flow::Random random;
  for (int32_t k = 0; k < samples; ++k) {
    // At least 2 samples are required, so the divisor is never 0. A distance of 100 with 5 samples
    // gives offsets 0, 25, 50, 75 and 100.
    const double offset = distance * k / (samples - 1);
    factors.push_back(Coordinate(
        element.modulation.Factor(Vec2{element.position.x + offset, element.position.y}, random)));
  }
  return factors;
}
