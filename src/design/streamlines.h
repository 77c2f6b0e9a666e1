#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/vec2.h"
#include "effect_json/json_values.h"

class EffectDocument;
class RequestFields;

// The most start points and recorded points one trace request may ask for.
constexpr std::size_t kMaxTraceStarts = 2000;
constexpr int64_t kMaxTracePointsInAll = 4'000'000;

// The "starts" of a trace request: an array of [x, y] pairs of finite numbers, at most
// kMaxTraceStarts. Throws RequestError naming the key of the first bad entry.
std::vector<Vec2> ReadStartPoints(RequestFields& fields);

// Traces one streamline of the forward field from each start point in order, with the effect's
// own integrator and trace settings, exactly as pfdtool trace does, and returns one flat array
// [x0, y0, x1, y1, ...] per line; a coordinate that is not finite is null. `makeDocument` gives
// a new document of the effect each time it is called: when no element draws random numbers,
// the lines are shared out among several threads, each with a document of its own, since each
// line then depends only on its start. Throws RequestError when the effect has no integrator or
// when the lines could hold more than kMaxTracePointsInAll points.
EffectJson TraceStreamlines(const std::function<std::unique_ptr<EffectDocument>()>& makeDocument,
                            const std::vector<Vec2>& starts);

// The envelope factor of one element at `samples` points on the ray from its position in the
// direction of increasing x, from distance 0 to `distance`: the request names "list" (0 to 3),
// "index", "distance" and "samples" (2 to 1000). The caller holds an EngineGuard. Throws
// RequestError naming the key of a bad field.
EffectJson EnvelopeCurve(EffectDocument& document, RequestFields& fields);
