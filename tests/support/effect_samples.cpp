/*
 * Supplies sample recipes, a table of named getters for the envelope fields, and a way to fill a
 * document from a recipe without going through file bytes. FillFromRecipe sets the document's
 * plain fields itself and passes each element to AppendFromRecipe, which uses AssignBlock for the
 * envelope. Since the same recipe can also be turned into bytes, a loaded document can be compared
 * with one filled directly. Recipe arrays are read through their enumerators, because their order
 * is that of the file and not always that of the target type.
 */
#include "support/effect_samples.h"

#include "document/effect_document.h"
#include "flow/uniform_flow.h"

// Each field of the recipe except version gets a value other than its default, so a field that is
// skipped or left at its default shows up in a comparison.
EffectRecipe RichEffectRecipe() {
  EffectRecipe recipe;
  recipe.lineCount = 3;
  recipe.integratorKind = 2;
  recipe.maxTracePoints = 321;
  recipe.timeStep = 0.75;
  recipe.tolerance = 2.5e-4;
  recipe.traceBounds = {-10.0, -20.0, 330.0, 220.0};
  // No list keeps its default kind here. Kind 0, whose records carry an angle, is in the second
  // list.
  recipe.listKinds = {2, 0, 3, 1};
  const int elementCounts[4] = {2, 2, 1, 2};
  // The words include a zero, a negative and the largest int32_t, so replacing the field by its
  // default 1 would be noticed.
  const int32_t reservedWords[4] = {1, 0, -7, 0x7FFFFFFF};
  for (int list = 0; list < 4; ++list) {
    for (int index = 0; index < elementCounts[list]; ++index) {
      ElementRecipe e;
      // The base ties values to their element: the second list's second element has base 210, so x
      // is 211.5, y is -212.25 and the strength is -4.125. These fractions are exact in binary.
      double base = 100.0 * (list + 1) + 10.0 * index;
      e.x = base + 1.5;
      e.y = -(base + 2.25);
      e.strength = (index % 2 == 0 ? 1.0 : -1.0) * (3.0 + list + 0.125 * index);
      // In order, the seven elements get 0, 1, 1, 2, 2, 0 and 4, so the sample also holds values
      // beyond 0 and 1.
      e.modulated = (list + index) % 3 == 0 ? 0 : list + index;
      e.reserved = reservedWords[(list + index) % 4];
      // The linear flag is -1 and the power flag 2 in each element, so code that reduces flags to
      // 0 or 1 changes the result.
      e.flags = {index, 1 - index, list, -1, 2, list + index};
      // Neighbouring doubles differ by 0.5, so no two in a block are equal and swapping any two is
      // visible. The first element's block runs from 100.0625 to 113.5625.
      for (int i = 0; i < 28; ++i) e.block[static_cast<std::size_t>(i)] = base + 0.5 * i + 0.0625;
      // Set for all elements, but only the second list's, here 0.6 and 0.7, reach the file.
      e.angle = 0.3 * (list + 1) + 0.1 * index;
      recipe.lists[static_cast<std::size_t>(list)].push_back(e);
    }
  }
  recipe.domain = {-5.0, 645.0, -3.0, 483.0};
  recipe.auxInt1 = 11;
  recipe.auxInt2 = -22;
  recipe.auxInt3 = 33;
  recipe.auxInt4 = 44;
  recipe.auxFlag = 0x5A;
  recipe.accuracy = 0;
  recipe.steps = 9;
  // The description contains a line break, which has to survive as part of the text.
  recipe.texts = {"Ada Author", "A whirlpool\nin two lines", "timeStep 0.75, RK4", "extra"};
  return recipe;
}

// Puts 21 elements in the fourth list and 10 in the third, and leaves the first two empty. All are
// modulated, each with its own mix of envelope terms.
EffectRecipe LongEnvelopeRunsRecipe() {
  EffectRecipe recipe;
  for (int i = 0; i < 31; ++i) {
    // The braces fill x, y and strength in that order. The y values repeat after 11 elements while
    // x keeps growing, so no two elements share a position; the last one is at 610, 326 with
    // strength 900.
    ElementRecipe e{40.0 + 19.0 * i, 30.0 + 37.0 * (i % 11), i % 2 == 0 ? 900.0 : -700.0};
    e.modulated = 1;
    // As 11 is odd, the 31 values of i give 31 different mixes. For i = 0 the mix is 5, which
    // turns on the cosine and exponential terms; for i = 17 it is 192 % 64 = 0, an element marked
    // as modulated with no term on.
    const int mix = (11 * i + 5) % 64;  // one bit per term, in flag order
    for (std::size_t term = 0; term < 6; ++term) e.flags[term] = (mix >> term) & 1;
    // The parameters are set whether or not their term is on. Those not named here, such as the
    // centres, keep the values of DefaultBlock.
    e.block[EnvelopeField::kCosineFrequency] = 0.01 + 0.003 * i;
    e.block[EnvelopeField::kCosineAmplitude] = 0.5;
    e.block[EnvelopeField::kCosineOffset] = 0.25 * i;
    e.block[EnvelopeField::kLogScale] = 0.1 + 0.01 * i;
    e.block[EnvelopeField::kExpScale] = 1e-250;
    e.block[EnvelopeField::kExpOffset] = 0.5;
    e.block[EnvelopeField::kLinearScale] = 0.002 * i;
    e.block[EnvelopeField::kLinearOffset] = 0.75;
    // The exponent grows from 0.25 to 4 and so passes whole numbers too, such as 1 at i = 6.
    e.block[EnvelopeField::kPowerExponent] = 0.25 + 0.125 * i;
    e.block[EnvelopeField::kPowerScale] = 1e-3;
    e.block[EnvelopeField::kPowerOffset] = 1.0;
    e.block[EnvelopeField::kRandomScale] = 0.5;
    e.block[EnvelopeField::kRandomOffset] = 0.75;
    // Elements 0 to 20 go to the fourth list and 21 to 30 to the third.
    recipe.lists[i < 21 ? 3 : 2].push_back(e);
  }
  return recipe;
}

// The six flags come first, then the 28 doubles, so a block entry stands six places after its
// EnvelopeField value: kLogScale is 7 and logScale is entry 13. Flags are returned as double so
// that one getter type serves all entries. A centre takes two entries, x and then y, and the last
// member tells them apart from ordinary fields.
const std::array<EnvelopeFieldRef, 34> kEnvelopeFieldsInFileOrder = {{
    {"useCosine", [](const Modulation& m) -> double { return m.useCosine; },
     EnvelopeFieldRef::kNotCentre},
    {"useLog", [](const Modulation& m) -> double { return m.useLog; },
     EnvelopeFieldRef::kNotCentre},
    {"useExp", [](const Modulation& m) -> double { return m.useExp; },
     EnvelopeFieldRef::kNotCentre},
    {"useLinear", [](const Modulation& m) -> double { return m.useLinear; },
     EnvelopeFieldRef::kNotCentre},
    {"usePower", [](const Modulation& m) -> double { return m.usePower; },
     EnvelopeFieldRef::kNotCentre},
    {"useRandom", [](const Modulation& m) -> double { return m.useRandom; },
     EnvelopeFieldRef::kNotCentre},
    {"cosineExtra1", [](const Modulation& m) -> double { return m.cosineExtra1; },
     EnvelopeFieldRef::kNotCentre},
    {"cosineOffset", [](const Modulation& m) -> double { return m.cosineOffset; },
     EnvelopeFieldRef::kNotCentre},
    {"cosineAmplitude", [](const Modulation& m) -> double { return m.cosineAmplitude; },
     EnvelopeFieldRef::kNotCentre},
    {"cosineFrequency", [](const Modulation& m) -> double { return m.cosineFrequency; },
     EnvelopeFieldRef::kNotCentre},
    {"cosineExtra2", [](const Modulation& m) -> double { return m.cosineExtra2; },
     EnvelopeFieldRef::kNotCentre},
    {"cosineCentre.x", [](const Modulation& m) -> double { return m.cosineCentre.x; },
     EnvelopeFieldRef::kCentreX},
    {"cosineCentre.y", [](const Modulation& m) -> double { return m.cosineCentre.y; },
     EnvelopeFieldRef::kCentreY},
    {"logScale", [](const Modulation& m) -> double { return m.logScale; },
     EnvelopeFieldRef::kNotCentre},
    {"logCentre.x", [](const Modulation& m) -> double { return m.logCentre.x; },
     EnvelopeFieldRef::kCentreX},
    {"logCentre.y", [](const Modulation& m) -> double { return m.logCentre.y; },
     EnvelopeFieldRef::kCentreY},
    {"expOffset", [](const Modulation& m) -> double { return m.expOffset; },
     EnvelopeFieldRef::kNotCentre},
    {"expScale", [](const Modulation& m) -> double { return m.expScale; },
     EnvelopeFieldRef::kNotCentre},
    {"expCentre.x", [](const Modulation& m) -> double { return m.expCentre.x; },
     EnvelopeFieldRef::kCentreX},
    {"expCentre.y", [](const Modulation& m) -> double { return m.expCentre.y; },
     EnvelopeFieldRef::kCentreY},
    {"linearExtra1", [](const Modulation& m) -> double { return m.linearExtra1; },
     EnvelopeFieldRef::kNotCentre},
    {"linearOffset", [](const Modulation& m) -> double { return m.linearOffset; },
     EnvelopeFieldRef::kNotCentre},
    {"linearScale", [](const Modulation& m) -> double { return m.linearScale; },
     EnvelopeFieldRef::kNotCentre},
    {"linearExtra2", [](const Modulation& m) -> double { return m.linearExtra2; },
     EnvelopeFieldRef::kNotCentre},
    {"linearCentre.x", [](const Modulation& m) -> double { return m.linearCentre.x; },
     EnvelopeFieldRef::kCentreX},
    {"linearCentre.y", [](const Modulation& m) -> double { return m.linearCentre.y; },
     EnvelopeFieldRef::kCentreY},
    {"powerOffset", [](const Modulation& m) -> double { return m.powerOffset; },
     EnvelopeFieldRef::kNotCentre},
    {"powerScale", [](const Modulation& m) -> double { return m.powerScale; },
     EnvelopeFieldRef::kNotCentre},
    {"powerExponent", [](const Modulation& m) -> double { return m.powerExponent; },
     EnvelopeFieldRef::kNotCentre},
    {"powerCentre.x", [](const Modulation& m) -> double { return m.powerCentre.x; },
     EnvelopeFieldRef::kCentreX},
    {"powerCentre.y", [](const Modulation& m) -> double { return m.powerCentre.y; },
     EnvelopeFieldRef::kCentreY},
    {"randomExtra", [](const Modulation& m) -> double { return m.randomExtra; },
     EnvelopeFieldRef::kNotCentre},
    {"randomOffset", [](const Modulation& m) -> double { return m.randomOffset; },
     EnvelopeFieldRef::kNotCentre},
    {"randomScale", [](const Modulation& m) -> double { return m.randomScale; },
     EnvelopeFieldRef::kNotCentre},
}};

// Copies field by field, so the layout of Modulation need not follow the file's order. A new
// envelope field needs a line here as well as an entry in the table above and an enumerator.
void AssignBlock(Modulation& m, const std::array<int32_t, 6>& flags,
                 const std::array<double, EnvelopeField::kCount>& b) {
  using F = EnvelopeField;
  m.useCosine = flags[EnvelopeFlag::kUseCosine];
  m.useLog = flags[EnvelopeFlag::kUseLog];
  m.useExp = flags[EnvelopeFlag::kUseExp];
  m.useLinear = flags[EnvelopeFlag::kUseLinear];
  m.usePower = flags[EnvelopeFlag::kUsePower];
  m.useRandom = flags[EnvelopeFlag::kUseRandom];
  m.cosineExtra1 = b[F::kCosineExtra1];
  m.cosineOffset = b[F::kCosineOffset];
  m.cosineAmplitude = b[F::kCosineAmplitude];
  m.cosineFrequency = b[F::kCosineFrequency];
  m.cosineExtra2 = b[F::kCosineExtra2];
  // A centre joins two neighbouring block entries, here numbers 5 and 6, into one point.
  m.cosineCentre = {b[F::kCosineCentreX], b[F::kCosineCentreY]};
  m.logScale = b[F::kLogScale];
  m.logCentre = {b[F::kLogCentreX], b[F::kLogCentreY]};
  m.expOffset = b[F::kExpOffset];
  m.expScale = b[F::kExpScale];
  m.expCentre = {b[F::kExpCentreX], b[F::kExpCentreY]};
  m.linearExtra1 = b[F::kLinearExtra1];
  m.linearOffset = b[F::kLinearOffset];
  m.linearScale = b[F::kLinearScale];
  m.linearExtra2 = b[F::kLinearExtra2];
  m.linearCentre = {b[F::kLinearCentreX], b[F::kLinearCentreY]};
  m.powerOffset = b[F::kPowerOffset];
  m.powerScale = b[F::kPowerScale];
  m.powerExponent = b[F::kPowerExponent];
  m.powerCentre = {b[F::kPowerCentreX], b[F::kPowerCentreY]};
  m.randomExtra = b[F::kRandomExtra];
  m.randomOffset = b[F::kRandomOffset];
  m.randomScale = b[F::kRandomScale];
}

namespace {

// Append is given no kind, so the caller has to set the list's kind first. The new element is then
// the last one, at count - 1.
void AppendFromRecipe(ElementList& list, const ElementRecipe& e) {
  list.Append();
  FlowElement& element = list[list.count - 1];
  element.modulated = e.modulated;
  AssignBlock(element.modulation, e.flags, e.block);
  // The test is on the element's actual class, not on the kind number. A uniform flow needs the
  // overload that takes the angle; for other elements the recipe's angle is ignored.
  if (auto* uniform = dynamic_cast<UniformFlow*>(&element)) {
    uniform->Set(e.strength, e.angle, Vec2{e.x, e.y});
  } else {
    element.Set(e.strength, Vec2{e.x, e.y});
  }
}

// A std::string can hold zeros inside, but a text that ends at a zero stops at the first: "ab", a
// zero and "cd" give "ab". Without a zero, find returns npos and the whole text is kept.
std::string UpToFirstZero(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace

void FillFromRecipe(EffectDocument& d, const EffectRecipe& recipe) {
  d.version = recipe.version;
  d.tracer().SetLineCount(recipe.lineCount);
  d.tracer().SetIntegratorKind(recipe.integratorKind);
  d.tracer().maxTracePoints = recipe.maxTracePoints;
  d.tracer().timeStep = recipe.timeStep;
  d.tracer().tolerance = recipe.tolerance;
  using B = TraceBoundsSide;
  d.tracer().traceBounds = Rect{recipe.traceBounds[B::kMinX], recipe.traceBounds[B::kMinY],
                                recipe.traceBounds[B::kMaxX], recipe.traceBounds[B::kMaxY]};
  // Without this, elements already in the document would stay in front of the recipe's.
  d.elements().Clear();
  for (int position = 1; position <= 4; ++position) {
    ElementList& list = d.elements().List(position);
    const auto index = static_cast<std::size_t>(position - 1);
    // The kind is set before the first element is appended. Positions count from 1 and the
    // recipe's arrays from 0, so List(1) takes listKinds[0].
    list.kind = recipe.listKinds[index];
    for (const ElementRecipe& e : recipe.lists[index]) AppendFromRecipe(list, e);
  }
  using D = DomainSide;
  // The recipe holds the domain as min x, max x, min y, max y, while Rect takes both minimums
  // first: the default 0, 640, 0, 480 becomes 0, 0, 640, 480. Passing the array straight through
  // would swap max x and min y.
  d.domain = Rect{recipe.domain[D::kMinX], recipe.domain[D::kMinY], recipe.domain[D::kMaxX],
                  recipe.domain[D::kMaxY]};
  d.auxInt1 = recipe.auxInt1;
  d.auxInt2 = recipe.auxInt2;
  d.auxInt3 = recipe.auxInt3;
  d.auxInt4 = recipe.auxInt4;
  d.auxFlag = recipe.auxFlag;
  d.accuracy = recipe.accuracy;
  d.steps = recipe.steps;
  // The texts are cut at their first zero before they are stored, whereas BuildEffectBytes writes
  // them in full.
  d.author = UpToFirstZero(recipe.texts[EffectText::kAuthor]);
  d.description = UpToFirstZero(recipe.texts[EffectText::kDescription]);
  d.settings = UpToFirstZero(recipe.texts[EffectText::kSettings]);
  d.extraInfo = UpToFirstZero(recipe.texts[EffectText::kExtraInfo]);
}
