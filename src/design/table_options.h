#pragma once

#include <string>

#include "table/table_compiler.h"

class EffectDocument;
class RequestFields;

// The largest grid the designer compiles, in cells, and the most integrator steps one table
// may take: the server answers every request in good time, and a larger table is flowtab's job.
constexpr int64_t kMaxDesignCells = int64_t{2048} * 2048;
constexpr int64_t kMaxDesignTableSteps = 400'000'000;

// Reads the layout options of a compile request, with flowtab's defaults and checks:
// "layout" dos|linux|winamp, "width" and "height" 1 to 65535 (linux only), "outOfBounds"
// wrap|clamp|stay|point, "mapX" and "mapY" from 0 and inside the grid under point, "blend"
// 0 to 127 (12), and "name" for the linux header (`defaultName` when absent).
// Throws RequestError naming the key of the first option refused.
TableRequest ReadTableRequest(RequestFields& fields, const std::string& defaultName);

// Throws RequestError (naming the effect's key) when flowtab would refuse to compile `document`
// (a version word other than 1, an accuracy outside 0 to 3) or when the table is larger or
// slower than the designer compiles.
void CheckCompilable(const EffectDocument& document, const TableRequest& request);
