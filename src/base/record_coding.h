#pragma once

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "base/rect.h"

// Visitors that read or write the fixed-width fields of a named field list in list order;
// a rectangle's four sides go in the order its record stores them.
struct FieldReader {
  BinaryReader& reader;

  template <typename Field>
  void operator()(const char*, Field& field) const {
    reader.Read(field);
  }
  void operator()(const char*, Rect& rect, RectOrder order) const {
    VisitRectSides(rect, order, [this](const char*, double& side) { reader.Read(side); });
  }
};

struct FieldWriter {
  BinaryWriter& writer;

  template <typename Field>
  void operator()(const char*, const Field& field) const {
    writer.Write(field);
  }
  void operator()(const char*, const Rect& rect, RectOrder order) const {
    VisitRectSides(rect, order, [this](const char*, const double& side) { writer.Write(side); });
  }
};
