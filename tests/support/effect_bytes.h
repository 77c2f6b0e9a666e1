#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds effect-file bytes field by field, independently of the project's own writer, so that
// loader tests do not lean on the code they test.
class ByteBuilder {
 public:
  ByteBuilder& Int32(int32_t value);
  ByteBuilder& UInt32(uint32_t value);
  ByteBuilder& Byte(uint8_t value);
  ByteBuilder& Double(double value);
  ByteBuilder& Raw(const std::string& bytes);
  const std::string& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// Where each envelope flag stands in ElementRecipe::flags, and each envelope double in
// ElementRecipe::block, in file order; a centre's y follows its x.
struct EnvelopeFlag {
  enum : std::size_t { kUseCosine, kUseLog, kUseExp, kUseLinear, kUsePower, kUseRandom };
};
struct EnvelopeField {
  enum : std::size_t {
    kCosineExtra1,
    kCosineOffset,
    kCosineAmplitude,
    kCosineFrequency,
    kCosineExtra2,
    kCosineCentreX,
    kCosineCentreY,
    kLogScale,
    kLogCentreX,
    kLogCentreY,
    kExpOffset,
    kExpScale,
    kExpCentreX,
    kExpCentreY,
    kLinearExtra1,
    kLinearOffset,
    kLinearScale,
    kLinearExtra2,
    kLinearCentreX,
    kLinearCentreY,
    kPowerOffset,
    kPowerScale,
    kPowerExponent,
    kPowerCentreX,
    kPowerCentreY,
    kRandomExtra,
    kRandomOffset,
    kRandomScale,
    kCount,
  };
};

// One element record. `block` holds the 28 doubles of the modulation block in file order
// (cosineExtra1 ... randomScale), defaulted as a new envelope has them.
struct ElementRecipe {
  double x = 0.0;
  double y = 0.0;
  double strength = 1.0;
  int32_t modulated = 0;
  int32_t reserved = 1;
  std::array<int32_t, 6> flags{};                                    // indexed by EnvelopeFlag
  std::array<double, EnvelopeField::kCount> block = DefaultBlock();  // by EnvelopeField
  double angle = 0.0;  // written for uniform flows (list kind 0) only

  static std::array<double, EnvelopeField::kCount> DefaultBlock();
};

// Where each side stands in EffectRecipe::traceBounds and ::domain, which store them in
// different orders, and each text in ::texts.
struct TraceBoundsSide {
  enum : std::size_t { kMinX, kMinY, kMaxX, kMaxY };
};
struct DomainSide {
  enum : std::size_t { kMinX, kMaxX, kMinY, kMaxY };
};
struct EffectText {
  enum : std::size_t { kAuthor, kDescription, kSettings, kExtraInfo };
};

// A whole effect file; every field defaults to the value a freshly reset document has.
struct EffectRecipe {
  int32_t version = 1;
  int32_t lineCount = 0;
  int32_t integratorKind = 3;
  int32_t maxTracePoints = 200;
  double timeStep = 2.0;
  double tolerance = 1e-5;
  std::array<double, 4> traceBounds{0.0, 0.0, 640.0, 480.0};  // by TraceBoundsSide
  std::array<int32_t, 4> listKinds{0, 1, 2, 3};
  std::array<std::vector<ElementRecipe>, 4> lists;
  std::array<double, 4> domain{0.0, 640.0, 0.0, 480.0};  // by DomainSide
  int32_t auxInt1 = 0;
  int32_t auxInt2 = 0;
  int32_t auxInt3 = 0x646464;
  int32_t auxInt4 = 0xFFFFFF;
  uint8_t auxFlag = 1;
  int32_t accuracy = 1;
  int32_t steps = 5;
  std::array<std::string, 4> texts;  // by EffectText; each stored with a zero
};

// The bytes of the effect file that `recipe` describes.
std::string BuildEffectBytes(const EffectRecipe& recipe);

// The part of those bytes that holds the four element list records.
std::string BuildElementListBytes(const EffectRecipe& recipe);
