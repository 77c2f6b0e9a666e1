/*
 * Loads effect files that were cut short or carry impossible counts, lengths or kind codes, and
 * checks which document fields changed. LayoutWalker adds up field sizes from an EffectRecipe in
 * file order and records closures that take a loaded document and a cut position. The truncation
 * test builds the file once, loads its prefixes into fresh prepared documents and runs the
 * closures on the results. The other tests damage a file by hand and compare a few fields.
 * Expected values lean on the document's defaults, so a changed default has to be changed here
 * too.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/effect_document.h"
#include "flow/doublet.h"
#include "flow/flow_constants.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"
#include "support/allocation_probe.h"
#include "support/document_fields.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"
#include "support/effect_samples.h"

namespace {

// In file order. None is empty, so a text that was kept can be told from an empty text that was
// loaded.
const char* const kOldTexts[4] = {"old author", "old description", "old settings", "old extra"};

// A document as it stands before each truncated load: defaults, plus texts of its own, which
// a load keeps wherever it does not reach a complete text section.
void PrepareDocument(EffectDocument& document) {
  document.author = kOldTexts[0];
  document.description = kOldTexts[1];
  document.settings = kOldTexts[2];
  document.extraInfo = kOldTexts[3];
}

// One field of an effect file: after a load cut at `cut` bytes, `check` verifies the field holds
// the file's value if its bytes arrived and the value it had before the load otherwise.
using FieldCheck = std::function<void(const EffectDocument&, std::size_t cut)>;

// Walks the layout of an effect file, laying out where every field of `recipe` ends, and collects a
// check per field. The layout is written out here on its own, not taken from the loader.
class LayoutWalker {
 public:
  // Keeps a reference, so the recipe must outlive the walker.
  explicit LayoutWalker(const EffectRecipe& recipe) : recipe_(recipe) {}

  // The calls follow the file order because they share the running offset_. It is not rewound, so
  // Walk is meant for one call per walker; a second would append checks with ends beyond the file.
  std::vector<FieldCheck> Walk() {
    Settings();
    for (int position = 1; position <= 4; ++position) List(position);
    Trailer();
    Texts();
    return checks_;
  }

  // Holds 0 until Walk has run; afterwards it is the smallest cut at which the effect counts as
  // complete.
  std::size_t stepsEnd() const { return stepsEnd_; }

 private:
  // A field read straight into the document: the file's value once its bytes arrived.
  template <typename T, typename Get>
  void Direct(const char* name, std::size_t size, Get get, T fileValue, T before) {
    // Advancing first makes `end` the offset just past the field, so a cut equal to `end` already
    // delivers it. maxTracePoints, for instance, fills bytes 12 to 15 and changes from 200 to the
    // file's value at cut 16.
    offset_ += size;
    std::size_t end = offset_;
    checks_.push_back([=](const EffectDocument& d, std::size_t cut) {
      EXPECT_EQ(get(d), cut >= end ? fileValue : before) << name << ", cut at " << cut;
    });
  }

  void Settings() {
    Direct(
        "version", 4, [](const EffectDocument& d) { return d.version; }, recipe_.version, 1);
    // The 60 bytes are 4 + 4 + 4 + 8 + 8 + 4 * 8, from the line count to traceBounds.maxY. After
    // the 4-byte version word the record ends at 64.
    std::size_t recordEnd = offset_ + 60;
    int32_t lineCount = recipe_.lineCount;
    int32_t kind = recipe_.integratorKind;
    checks_.push_back([=](const EffectDocument& d, std::size_t cut) {
      // At cut 63 both fields still have their old values 0 and 3, although their own bytes
      // arrived by cut 12; at 64 they change together.
      bool whole = cut >= recordEnd;
      EXPECT_EQ(d.tracer().lineCount, whole ? lineCount : 0) << "lineCount, cut at " << cut;
      EXPECT_EQ(d.tracer().GetIntegratorKind(), whole ? kind : 3)
          << "integratorKind, cut at " << cut;
      // Must hold on both sides of the record end, so the recipe needs an integrator kind from 0
      // to 3.
      EXPECT_NE(d.tracer().GetIntegrator(), nullptr) << "integrator, cut at " << cut;
    });
    offset_ += 8;  // line count and integrator kind, held back until the record is whole
    Direct(
        "maxTracePoints", 4, [](const EffectDocument& d) { return d.tracer().maxTracePoints; },
        recipe_.maxTracePoints, 200);
    Direct(
        "timeStep", 8, [](const EffectDocument& d) { return d.tracer().timeStep; },
        recipe_.timeStep, 2.0);
    Direct(
        "tolerance", 8, [](const EffectDocument& d) { return d.tracer().tolerance; },
        recipe_.tolerance, 1e-5);
    // Stored by corner: minX, minY, maxX, maxY. The domain in Trailer has another order.
    const auto& b = recipe_.traceBounds;
    Direct(
        "traceBounds.minX", 8, [](const EffectDocument& d) { return d.tracer().traceBounds.minX; },
        b[0], 0.0);
    Direct(
        "traceBounds.minY", 8, [](const EffectDocument& d) { return d.tracer().traceBounds.minY; },
        b[1], 0.0);
    Direct(
        "traceBounds.maxX", 8, [](const EffectDocument& d) { return d.tracer().traceBounds.maxX; },
        b[2], 640.0);
    Direct(
        "traceBounds.maxY", 8, [](const EffectDocument& d) { return d.tracer().traceBounds.maxY; },
        b[3], 480.0);
  }

  // Positions count from 1, the recipe's arrays from 0.
  void List(int position) {
    const auto index = static_cast<std::size_t>(position - 1);
    const std::vector<ElementRecipe>& records = recipe_.lists[index];
    int32_t kind = recipe_.listKinds[index];
    offset_ += 4;  // count, held in a temporary
    // The lists of a new document have the kinds 0 to 3 by position, hence position - 1 as the
    // value before.
    Direct(
        "list kind", 4,
        [position](const EffectDocument& d) { return d.elements().List(position).kind; }, kind,
        position - 1);
    std::size_t headerEnd = offset_;
    std::vector<std::size_t> starts;
    for (const ElementRecipe& record : records) {
      // Must be taken before Element advances offset_. The grown size minus one is the record's
      // index.
      starts.push_back(offset_);
      Element(position, static_cast<int32_t>(starts.size()) - 1, kind, record);
    }
    checks_.push_back([=](const EffectDocument& d, std::size_t cut) {
      int32_t begun = 0;
      // Strictly greater, as a cut exactly at a record's start has delivered none of it. With
      // 280-byte records at 72 and 352, cut 352 gives a count of 1 and cut 353 gives 2.
      for (std::size_t start : starts) begun += cut > start ? 1 : 0;
      EXPECT_EQ(d.elements().List(position).count, cut >= headerEnd ? begun : 0)
          << "list " << position << " count, cut at " << cut;
    });
  }

  // An element exists once the first byte of its record arrived and the records before it were
  // whole.
  void Element(int position, int32_t index, int32_t kind, const ElementRecipe& e) {
    std::size_t start = offset_;
    // 280 is 24 for position and strength, 8 for `modulated` and the reserved word, 6 * 4 for the
    // flags and 28 * 8 for the doubles. The angle of a uniform flow comes after that.
    std::size_t commonEnd = start + 280;
    // Null means the element does not exist yet, and the checks then expect nothing of it. The
    // count is compared before indexing because the list may hold fewer elements.
    auto element = [=](const EffectDocument& d, std::size_t cut) -> const FlowElement* {
      const ElementList& list = d.elements().List(position);
      if (cut < start || list.count <= index) return nullptr;
      return &list[index];
    };
    offset_ += 24;  // position and strength, held in temporaries until the record is whole
    checks_.push_back([=](const EffectDocument& d, std::size_t cut) {
      const FlowElement* el = element(d, cut);
      if (el == nullptr) return;
      bool whole = cut >= commonEnd;
      EXPECT_EQ(el->position.x, whole ? e.x : 0.0) << "position.x, cut at " << cut;
      EXPECT_EQ(el->position.y, whole ? e.y : 0.0) << "position.y, cut at " << cut;
      // Strength has no expectation before the record is whole, whereas the position must still be
      // 0.
      if (whole) {
        EXPECT_EQ(el->strength, e.strength) << "strength, cut at " << cut;
      }
      // The kind code precedes the records, so the class must be right even when one byte of the
      // record arrived.
      EXPECT_EQ(CodeOf(el->Kind()), kind) << "class, cut at " << cut;
    });
    offset_ += 4;
    std::size_t modulatedEnd = offset_;
    checks_.push_back([=](const EffectDocument& d, std::size_t cut) {
      if (const FlowElement* el = element(d, cut)) {
        // This field goes straight into the element: it changes 28 bytes into the record, while
        // the position waits for byte 280.
        EXPECT_EQ(el->modulated, cut >= modulatedEnd ? e.modulated : 0)
            << "modulated, cut at " << cut;
      }
    });
    offset_ += 4;  // reserved word
    // Has to run before Derived, which takes offset_ as the end of the common part.
    Envelope(element, commonEnd, e);
    Derived(element, kind, e);
  }

  template <typename ElementAt>
  void Envelope(ElementAt element, std::size_t commonEnd, const ElementRecipe& e) {
    // Supplies the values the fields have until their bytes arrive.
    const Modulation defaults;
    for (std::size_t k = 0; k < kEnvelopeFieldsInFileOrder.size(); ++k) {
      const EnvelopeFieldRef field = kEnvelopeFieldsInFileOrder[k];
      // Six 4-byte flags come first, then the 8-byte doubles, so field 6 is block[0] and ends 32 +
      // 24 + 8 = 64 bytes into the record.
      offset_ += k < 6 ? 4 : 8;
      std::size_t end = offset_;
      double stored = k < 6 ? e.flags[k] : e.block[k - 6];
      double moved = field.centre == EnvelopeFieldRef::kCentreX   ? e.x
                     : field.centre == EnvelopeFieldRef::kCentreY ? e.y
                                                                  : stored;
      double before = field.get(defaults);
      checks_.push_back([=](const EffectDocument& d, std::size_t cut) {
        const FlowElement* el = element(d, cut);
        if (el == nullptr) return;
        // Three stages: the default, the stored value once the field's own bytes arrived, and the
        // moved value once the record is whole. A centre x stored as 5 in an element at x = 7
        // reads 5 until the cut reaches commonEnd and 7 from there. For fields that are not
        // centres the last two are equal.
        double expected = cut >= commonEnd ? moved : cut >= end ? stored : before;
        EXPECT_EQ(field.get(el->modulation), expected) << field.name << ", cut at " << cut;
      });
    }
  }

  template <typename ElementAt>
  void Derived(ElementAt element, int32_t kind, const ElementRecipe& e) {
    // Only a uniform flow appends an angle, which makes its record 288 bytes and shifts whatever
    // follows.
    if (kind == CodeOf(ElementKind::kUniformFlow)) offset_ += 8;
    std::size_t end = offset_;
    checks_.push_back([=](const EffectDocument& d, std::size_t cut) {
      const FlowElement* el = element(d, cut);
      // The derived constants have no expectation until the whole record, including any angle,
      // arrived.
      if (el == nullptr || cut < end) return;
      double s = e.strength;
      if (auto* u = dynamic_cast<const UniformFlow*>(el)) {
        EXPECT_EQ(u->angle, e.angle) << "angle, cut at " << cut;
        // Compared exactly, so the loader has to form the same product of strength and library
        // cosine.
        EXPECT_EQ(u->strengthCos, s * std::cos(e.angle)) << "strengthCos, cut at " << cut;
        EXPECT_EQ(u->strengthSin, s * std::sin(e.angle)) << "strengthSin, cut at " << cut;
      } else if (auto* source = dynamic_cast<const Source*>(el)) {
        EXPECT_EQ(source->strengthOver2Pi, s * flow::kOneOver2Pi) << "cut at " << cut;
      } else if (auto* doublet = dynamic_cast<const Doublet*>(el)) {
        EXPECT_EQ(doublet->strengthOverPi, s * flow::kOneOverPi) << "cut at " << cut;
      } else if (auto* vortex = dynamic_cast<const Vortex*>(el)) {
        EXPECT_EQ(vortex->strengthOver4Pi, s * flow::kOneOver4Pi) << "cut at " << cut;
      }
    });
  }

  void Trailer() {
    // Stored by axis: minX, maxX, minY, maxY. The whole trailer takes 4 * 8 + 4 * 4 + 1 + 4 + 4 =
    // 57 bytes.
    const auto& m = recipe_.domain;
    Direct(
        "domain.minX", 8, [](const EffectDocument& d) { return d.domain.minX; }, m[0], 0.0);
    Direct(
        "domain.maxX", 8, [](const EffectDocument& d) { return d.domain.maxX; }, m[1], 640.0);
    Direct(
        "domain.minY", 8, [](const EffectDocument& d) { return d.domain.minY; }, m[2], 0.0);
    Direct(
        "domain.maxY", 8, [](const EffectDocument& d) { return d.domain.maxY; }, m[3], 480.0);
    Direct(
        "auxInt1", 4, [](const EffectDocument& d) { return d.auxInt1; }, recipe_.auxInt1, 0);
    Direct(
        "auxInt2", 4, [](const EffectDocument& d) { return d.auxInt2; }, recipe_.auxInt2, 0);
    Direct(
        "auxInt3", 4, [](const EffectDocument& d) { return d.auxInt3; }, recipe_.auxInt3, 0x646464);
    Direct(
        "auxInt4", 4, [](const EffectDocument& d) { return d.auxInt4; }, recipe_.auxInt4, 0xFFFFFF);
    // uint8_t{1} lets both values deduce the same T; a plain 1 would be an int and not compile.
    // Being a single byte, the flag leaves accuracy and steps at odd offsets.
    Direct(
        "auxFlag", 1, [](const EffectDocument& d) { return d.auxFlag; }, recipe_.auxFlag,
        uint8_t{1});
    Direct(
        "accuracy", 4, [](const EffectDocument& d) { return d.accuracy; }, recipe_.accuracy, 1);
    Direct(
        "steps", 4, [](const EffectDocument& d) { return d.steps; }, recipe_.steps, 5);
    // Taken before the texts, which completeness does not depend on.
    stepsEnd_ = offset_;
  }

  void Texts() {
    using Getter = const std::string& (*)(const EffectDocument&);
    // The spelled-out return types let the lambdas convert to Getter and return references, not
    // copies.
    const Getter getters[4] = {
        [](const EffectDocument& d) -> const std::string& { return d.author; },
        [](const EffectDocument& d) -> const std::string& { return d.description; },
        [](const EffectDocument& d) -> const std::string& { return d.settings; },
        [](const EffectDocument& d) -> const std::string& { return d.extraInfo; },
    };
    for (std::size_t i = 0; i < 4; ++i) {
      // A section is a length word, the characters and a closing zero. A cut that lacks just that
      // zero must still show the old text.
      Direct("text", 4 + recipe_.texts[i].size() + 1, getters[i], recipe_.texts[i],
             std::string(kOldTexts[i]));
    }
  }

  const EffectRecipe& recipe_;
  std::vector<FieldCheck> checks_;
  std::size_t offset_ = 0;
  std::size_t stepsEnd_ = 0;
};

// Every prefix of the rich example loads without a crash or a leak (the sanitizer build checks
// both); the effect is complete exactly when `steps` arrived, and every field whose bytes
// arrived holds the file's value while the others keep theirs.
TEST(EffectLoadTruncated, EveryPrefixKeepsWhatArrivedAndNothingElse) {
  EffectRecipe recipe = RichEffectRecipe();
  std::string bytes = BuildEffectBytes(recipe);
  LayoutWalker walker(recipe);
  std::vector<FieldCheck> checks = walker.Walk();
  // Guarantees cuts beyond `steps`, where the effect is complete although texts are missing.
  ASSERT_LT(walker.stepsEnd(), bytes.size());
  // Runs from the empty file to the whole one, both included, and stops at the first failing cut
  // to keep the output short.
  for (std::size_t cut = 0; cut <= bytes.size() && !HasFailure(); ++cut) {
    EffectDocument document;
    PrepareDocument(document);
    // The prefix is consumed to its last byte, even where it ends inside a field.
    EXPECT_EQ(LoadEffectBytes(document, bytes.substr(0, cut)), static_cast<long>(cut));
    EXPECT_EQ(document.IsComplete(), cut >= walker.stepsEnd()) << "cut at " << cut;
    for (const FieldCheck& check : checks) check(document, cut);
  }
}

// Counts and lengths far beyond what the file holds: the load ends at the first short read
// without asking for memory in proportion to them.
TEST(EffectLoadTruncated, AbsurdCountsAndLengthsAllocateNothingLarge) {
  ElementRecipe one;
  one.strength = 4.0;
  // One whole 280-byte record: three doubles, `modulated` 0, reserved word 1, and 248 zero bytes
  // for the envelope's flags and doubles.
  const std::string elementRecord =
      ByteBuilder().Double(one.x).Double(one.y).Double(one.strength).Int32(0).Int32(1).bytes() +
      std::string(248, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    bool complete;
    std::function<void(const EffectDocument&)> check;
  };
  EffectRecipe plain;
  std::string prefix = BuildEffectBytes(plain).substr(0, 64);  // version and settings
  // Headers of lists 2 to 4, 24 bytes. After the 64-byte prefix and the 8-byte header of list 1
  // they reach offset 96, where `rest` begins.
  std::string emptyLists =
      ByteBuilder().Int32(0).Int32(1).Int32(0).Int32(2).Int32(0).Int32(3).bytes();
  std::string rest = BuildEffectBytes(plain).substr(96);  // trailer and texts
  EffectRecipe manyLines;
  manyLines.lineCount = INT_MAX;
  const Case cases[] = {
      {"count 2^31-1 with two records",
       prefix + ByteBuilder().Int32(INT_MAX).Int32(1).bytes() + elementRecord + elementRecord,
       false,
       [](const EffectDocument& d) {
         EXPECT_EQ(d.elements().List(1).kind, 1);
         // The count reports the records that began, not the number the file declares.
         EXPECT_EQ(d.elements().List(1).count, 2);
         EXPECT_EQ(d.elements().List(1)[1].strength, 4.0);
       }},
      {"count 2^31-1 and no records", prefix + ByteBuilder().Int32(INT_MAX).Int32(2).bytes(), false,
       [](const EffectDocument& d) { EXPECT_EQ(d.elements().List(1).count, 0); }},
      {"negative count", prefix + ByteBuilder().Int32(-5).Int32(3).bytes() + emptyLists + rest,
       true,
       [](const EffectDocument& d) {
         // A negative count reads as an empty list, and the load goes on to the end.
         EXPECT_EQ(d.elements().List(1).count, 0);
         EXPECT_EQ(d.elements().List(1).kind, 3);
       }},
      {"line count 2^31-1", BuildEffectBytes(manyLines), true,
       [](const EffectDocument& d) { EXPECT_EQ(d.tracer().lineCount, INT_MAX); }},
      {"text length 0xFFFFFFFF",
       BuildEffectBytes(plain).substr(0, 153) + ByteBuilder().UInt32(0xFFFFFFFFu).bytes() + "short",
       true, [](const EffectDocument& d) { EXPECT_EQ(d.author, kOldTexts[0]); }},
      {"text length 0x7FFFFFFF after a whole text",
       BuildEffectBytes(plain).substr(0, 158) + ByteBuilder().UInt32(0x7FFFFFFFu).bytes(), true,
       [](const EffectDocument& d) {
         // 158 is 153 + 5, which keeps the empty author with its length word and zero byte. The
         // author is therefore replaced, while the description, whose characters never arrive,
         // keeps its old text.
         EXPECT_EQ(d.author, "");
         EXPECT_EQ(d.description, kOldTexts[1]);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectDocument document;
    PrepareDocument(document);
    // Created after the document is prepared, so the setup lies outside its lifetime.
    AllocationProbe probe;
    LoadEffectBytes(document, c.bytes);
    // The limit is 1,048,576 bytes; a buffer sized by the length 0x7FFFFFFF would need about 2
    // GiB.
    EXPECT_LE(probe.Largest(), 1u << 20);
    EXPECT_EQ(document.IsComplete(), c.complete);
    c.check(document);
  }
}

// A positive count with a kind code that names no element stops the load right there: the list
// takes the code, holds nothing, and nothing after it is read.
TEST(EffectLoadTruncated, BadElementKindStopsTheLoadAndMakesTheEffectIncomplete) {
  EffectRecipe recipe = RichEffectRecipe();
  // Index 2 is list 3. The two records below make its count positive, so the code has to name an
  // element.
  recipe.listKinds[2] = 9;
  recipe.lists[2].assign(2, ElementRecipe{});
  EffectDocument document;
  PrepareDocument(document);
  std::string bytes = BuildEffectBytes(recipe);
  LoadEffectBytes(document, bytes);
  EXPECT_FALSE(document.IsComplete());
  const ElementList& bad = document.elements().List(3);
  EXPECT_EQ(bad.kind, 9);
  EXPECT_EQ(bad.count, 0);
  EXPECT_EQ(bad.items, nullptr);
  // The list before the bad one is whole, while list 4 and the later fields still have their
  // defaults.
  EXPECT_EQ(document.elements().List(2).count, static_cast<int32_t>(recipe.lists[1].size()));
  EXPECT_EQ(document.elements().List(4).kind, 3);
  EXPECT_EQ(document.elements().List(4).count, 0);
  EXPECT_EQ(document.steps, 5);
  EXPECT_EQ(document.domain.minX, 0.0);
  EXPECT_EQ(document.author, kOldTexts[0]);
}

}  // namespace
