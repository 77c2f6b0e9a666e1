/*
 * Assembles the bytes of an effect file from a recipe, with a builder that appends each value to
 * one string. The order of the calls is the file layout; there are no tags or padding, so moving
 * one call shifts all that follows. Recipe values are written unchecked.
 */
#include "support/effect_bytes.h"

#include <cstring>

ByteBuilder& ByteBuilder::UInt32(uint32_t value) {
  // Shifting puts the lowest byte first whatever the machine's own order: 0x0A0B0C0D becomes 0D 0C
  // 0B 0A.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(value >> (8 * i)));
  return *this;
}

ByteBuilder& ByteBuilder::Int32(int32_t value) { return UInt32(static_cast<uint32_t>(value)); }

ByteBuilder& ByteBuilder::Byte(uint8_t value) {
  bytes_.push_back(static_cast<char>(value));
  return *this;
}

ByteBuilder& ByteBuilder::Double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>(bits >> (8 * i)));
  return *this;
}

ByteBuilder& ByteBuilder::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

std::array<double, EnvelopeField::kCount> ElementRecipe::DefaultBlock() {
  // The values are matched to EnvelopeField by position alone, so both must change together.
  return {1.0, 0.0, 1.0, 0.1570796326794895,
          0.0, 0.0, 0.0,       // cosine: extra1 offset amplitude frequency extra2 centre
          1.0, 0.0, 0.0,       // log: scale centre
          0.0, 1.0, 0.0, 0.0,  // exp: offset scale centre
          1.0, 0.0, 1.0, 1.0,
          0.0, 0.0,  // linear: extra1 offset scale extra2 centre
          0.0, 1.0, 2.0, 0.0,
          0.0,             // power: offset scale exponent centre
          1.0, 0.0, 1.0};  // random: extra offset scale
}

std::string BuildElementListBytes(const EffectRecipe& recipe) {
  ByteBuilder b;
  for (std::size_t list = 0; list < 4; ++list) {
    // The count comes before the kind, and an empty list still takes these eight bytes.
    b.Int32(static_cast<int32_t>(recipe.lists[list].size())).Int32(recipe.listKinds[list]);
    for (const ElementRecipe& e : recipe.lists[list]) {
      b.Double(e.x).Double(e.y).Double(e.strength).Int32(e.modulated).Int32(e.reserved);
      for (int32_t flag : e.flags) b.Int32(flag);
      for (double v : e.block) b.Double(v);
      // A record has 280 bytes without the angle and 288 with it.
      if (recipe.listKinds[list] == 0) b.Double(e.angle);
    }
  }
  return b.bytes();
}

std::string BuildEffectBytes(const EffectRecipe& recipe) {
  ByteBuilder b;
  b.Int32(recipe.version)
      .Int32(recipe.lineCount)
      .Int32(recipe.integratorKind)
      .Int32(recipe.maxTracePoints);
  b.Double(recipe.timeStep).Double(recipe.tolerance);
  for (double v : recipe.traceBounds) b.Double(v);
  b.Raw(BuildElementListBytes(recipe));
  for (double v : recipe.domain) b.Double(v);
  b.Int32(recipe.auxInt1).Int32(recipe.auxInt2).Int32(recipe.auxInt3).Int32(recipe.auxInt4);
  b.Byte(recipe.auxFlag).Int32(recipe.accuracy).Int32(recipe.steps);
  for (const std::string& text : recipe.texts) {
    // The stored length includes the final zero: "abc" is written with length 4, an empty text
    // with length 1.
    b.UInt32(static_cast<uint32_t>(text.size() + 1)).Raw(text).Byte(0);
  }
  return b.bytes();
}
