/*
 * Checks that effects survive the way into JSON text and back without losing a bit, from single
 * numbers and texts up to whole documents. Whole effects start as recipes, which are turned into
 * file bytes, loaded, dumped, parsed and built again; the two documents are then compared by field
 * and by saved bytes. Hand-written JSON is instead compared with a document set up directly in
 * code, and faulty JSON by its first message. Random input comes from fixed seeds, so a failure
 * repeats on the next run.
 */
#include "effect_json/effect_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "document/effect_document.h"
#include "effect_json/effect_json_reader.h"
#include "effect_json/json_text.h"
#include "effect_json/json_values.h"
#include "flow/uniform_flow.h"
#include "support/document_fields.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"
#include "support/effect_samples.h"
#include "support/json_error_cases.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// Gives exact control over the sign and payload of a NaN, which a literal does not offer.
double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

// ---- Single values ----

struct DoubleCase {
  double value;
  const char* text;  // JsonText of DoubleToJson(value)
};

TEST(EffectJsonValues, DoublesAreWrittenShortestAndReadBackAsTheSameBits) {
  // The two NaNs with only the top mantissa bit set have short names, told apart by sign. The
  // other two carry all 16 hex digits, since a name alone would lose their payload.
  const DoubleCase cases[] = {
      {0.1, "0.1"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {2.0, "2.0"},
      {1e300, "1e+300"},
      {5e-324, "5e-324"},
      // nlohmann's own output is longer for these two ("692222417365414.0" is shortest as is;
      // nlohmann writes 4.1752050594835004e+78).
      {692222417365414.0, "692222417365414.0"},
      {4.1752050594835e+78, "4.1752050594835e+78"},
      {std::numeric_limits<double>::infinity(), "\"inf\""},
      {-std::numeric_limits<double>::infinity(), "\"-inf\""},
      {FromBits(0x7FF8000000000000), "\"nan\""},
      {FromBits(0xFFF8000000000000), "\"-nan\""},
      {FromBits(0x7FF0000000000001), "\"nan:0x7ff0000000000001\""},
      {FromBits(0xFFF4000000000abc), "\"nan:0xfff4000000000abc\""},
  };
  for (const DoubleCase& c : cases) {
    std::string text = JsonText(DoubleToJson(c.value));
    EXPECT_EQ(text, c.text);
    // No case holds 1.0, so a reader that reported success without storing anything would be
    // noticed.
    double back = 1.0;
    ASSERT_TRUE(DoubleFromJson(EffectJson::parse(text), back)) << text;
    // Bits are compared because a NaN is unequal to itself and -0.0 equals 0.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(c.value)) << text;
  }
}

TEST(EffectJsonValues, RandomBitPatternsSurviveTextAndParse) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    // Plain random bits have an exponent of all zeros or all ones only about once in 2048 each.
    // The masks below force one of these in half of the rounds; rounds with i % 4 equal to 0 or 3
    // use the bits as drawn.
    uint64_t bits = random();
    if (i % 4 == 1) bits &= 0x800FFFFFFFFFFFFFu;  // subnormals
    if (i % 4 == 2) bits |= 0x7FF0000000000000u;  // infinities and NaNs with payloads
    double back = 0.0;
    std::string text = JsonText(DoubleToJson(FromBits(bits)));
    // An assertion ends the test at the first bad pattern instead of reporting up to 200000 of
    // them.
    ASSERT_TRUE(DoubleFromJson(EffectJson::parse(text), back)) << text;
    ASSERT_EQ(std::bit_cast<uint64_t>(back), bits) << text;
  }
}

TEST(EffectJsonValues, HandWrittenNumbersAndBadStrings) {
  struct Case {
    const char* json;
    bool accepted;
    double value;
  };
  // The third number is 2^64 - 1, which a double cannot hold exactly; the expected literal rounds
  // to 2^64 in the same way.
  const Case cases[] = {
      {"2", true, 2.0},
      {"-7", true, -7.0},
      {"18446744073709551615", true, 18446744073709551615.0},
      {"1e400", false, 0.0},  // out of range for a double: nlohmann refuses to parse it
      {"\"Infinity\"", false, 0.0},
      {"\"nan:0x7ff000000000000\"", false, 0.0},   // 15 digits
      {"\"nan:0x3ff0000000000000\"", false, 0.0},  // the bits of 1.0, not a NaN
      {"true", false, 0.0},
      {"null", false, 0.0},
  };
  for (const Case& c : cases) {
    // No accepted case has the value -1.0, so finding it afterwards shows that a refused value was
    // not stored.
    double value = -1.0;
    bool accepted = false;
    // A number can be refused in two places: the parser throws for 1e400, while DoubleFromJson
    // returns false for a value of the wrong kind. Both count as not accepted here.
    try {
      accepted = DoubleFromJson(EffectJson::parse(c.json), value);
    } catch (const EffectJson::exception&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, c.accepted) << c.json;
    EXPECT_EQ(value, c.accepted ? c.value : -1.0) << c.json << " (a refused value is left alone)";
  }
}

TEST(EffectJsonValues, TextBytesAreCodePointsUpToFF) {
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
  // and "\x01A" would be the single byte 1A. The byte E9 becomes C3 A9: its top two bits go into
  // the first byte and its low six into the second.
  EXPECT_EQ(BytesToUtf8(std::string("\x01"
                                    "A\x7F\x80\xE9\xFF",
                                    6)),
            "\x01"
            "A\x7F\xC2\x80\xC3\xA9\xC3\xBF");
  // The length is given because a string made from the bare literal would end at the zero byte.
  EXPECT_EQ(JsonText(BytesToUtf8(std::string("a\0b", 3))), "\"a\\u0000b\"");

  struct Case {
    std::string utf8;
    bool accepted;
    std::string bytes;
    // Tells two refusals apart: a valid code point above FF is reported itself, such as 100 for C4
    // 80, while bytes that are not UTF-8 give FFFFFFFF. The latter covers a cut-off sequence, a
    // wrong second byte and a stray continuation byte.
    uint32_t badCodePoint;
  };
  const Case cases[] = {
      {"Zo\xC3\xAB", true, "Zo\xEB", 0},
      {"\xC3\xBF\xC2\x80", true, "\xFF\x80", 0},
      {"x\xC4\x80", false, "", 0x100},
      {"\xF0\x9F\x98\x80", false, "", 0x1F600},
      {"\xC3", false, "", 0xFFFFFFFF},
      {"\xC3"
       "A",
       false, "", 0xFFFFFFFF},
      {"\x80", false, "", 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    std::string bytes;
    uint32_t bad = 0;
    EXPECT_EQ(Utf8ToBytes(c.utf8, bytes, bad), c.accepted) << c.utf8;
    if (c.accepted) {
      EXPECT_EQ(bytes, c.bytes);
    } else {
      EXPECT_EQ(bad, c.badCodePoint) << c.utf8;
    }
  }
}

// ---- Whole effects: build(dump(f)) ----

double RandomDouble(std::mt19937_64& random) {
  // The low three bits choose the sort of value: one draw in eight is a NaN or infinity, one an
  // everyday number, one a zero, and the other five are the raw pattern. The sign of the zero
  // comes from a higher bit, so that both zeros occur.
  uint64_t bits = random();
  switch (bits % 8) {
    case 0:
      return FromBits(bits | 0x7FF0000000000000u);  // a NaN or an infinity
    case 1:
      return std::uniform_real_distribution<double>(-1000.0, 1000.0)(random);
    case 2:
      return (bits & 16) != 0 ? -0.0 : 0.0;
    default:
      return FromBits(bits);
  }
}

std::string RandomText(std::mt19937_64& random) {
  // Lengths run from 0 to 39, so empty texts occur too. The bytes run from 1 to 255 and are never
  // zero.
  std::string text(random() % 40, ' ');
  for (char& byte : text) byte = static_cast<char>(1 + random() % 255);
  return text;
}

void RandomiseElement(std::mt19937_64& random, ElementRecipe& e) {
  e.x = RandomDouble(random);
  e.y = RandomDouble(random);
  e.strength = RandomDouble(random);
  e.modulated = static_cast<int32_t>(random());
  e.reserved = static_cast<int32_t>(random());
  // A third of the flags are arbitrary integers, so that values other than 0 and 1 are also shown
  // to survive; the rest are plain 0 or 1.
  for (int32_t& flag : e.flags)
    flag = static_cast<int32_t>(random() % 3 == 0 ? random() : random() % 2);
  for (double& field : e.block) field = RandomDouble(random);
  e.angle = RandomDouble(random);
}

EffectRecipe RandomEffectRecipe(uint64_t seed) {
  // Every value below is drawn from this one generator, so adding, removing or reordering a draw
  // changes all later values of the recipe for the same seed.
  std::mt19937_64 random(seed);
  EffectRecipe recipe;
  recipe.lineCount = static_cast<int32_t>(random() % 50);
  recipe.integratorKind = static_cast<int32_t>(random());
  recipe.maxTracePoints = static_cast<int32_t>(random());
  recipe.timeStep = RandomDouble(random);
  recipe.tolerance = RandomDouble(random);
  for (double& bound : recipe.traceBounds) bound = RandomDouble(random);
  for (std::size_t list = 0; list < 4; ++list) {
    // Kinds stay within 0 to 3 because the lists may hold elements; other kinds are tested below
    // with empty lists only.
    recipe.listKinds[list] = static_cast<int32_t>(random() % 4);
    recipe.lists[list].resize(random() % 4);
    for (ElementRecipe& e : recipe.lists[list]) RandomiseElement(random, e);
  }
  for (double& corner : recipe.domain) corner = RandomDouble(random);
  recipe.auxInt1 = static_cast<int32_t>(random());
  recipe.auxInt2 = static_cast<int32_t>(random());
  recipe.auxInt3 = static_cast<int32_t>(random());
  recipe.auxInt4 = static_cast<int32_t>(random());
  recipe.auxFlag = static_cast<uint8_t>(random());
  recipe.accuracy = static_cast<int32_t>(random());
  recipe.steps = static_cast<int32_t>(random());
  for (std::string& text : recipe.texts) text = RandomText(random);
  return recipe;
}

// Every double of the file set to one of the values JSON has no plain number for.
EffectRecipe SpecialValuesRecipe() {
  const double specials[] = {FromBits(0x7FF8000000000000),
                             FromBits(0xFFF8000000000000),
                             FromBits(0x7FF0000000000001),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             -0.0,
                             5e-324,
                             std::numeric_limits<double>::max()};
  std::size_t next = 0;
  // The counter is shared by all calls, so neighbouring fields get different values: timeStep
  // takes the first NaN, tolerance the second, and the first bound the third. After eight calls
  // the values start again.
  auto special = [&] { return specials[next++ % std::size(specials)]; };
  EffectRecipe recipe = RichEffectRecipe();
  recipe.timeStep = special();
  recipe.tolerance = special();
  for (double& bound : recipe.traceBounds) bound = special();
  for (auto& list : recipe.lists) {
    for (ElementRecipe& e : list) {
      e.x = special();
      e.y = special();
      e.strength = special();
      e.angle = special();
      for (double& field : e.block) field = special();
    }
  }
  for (double& corner : recipe.domain) corner = special();
  return recipe;
}

// Texts holding every byte value from 1 to 255.
EffectRecipe EveryByteRecipe() {
  EffectRecipe recipe;
  // The author gets the bytes in rising order and the description in falling order, so each byte
  // is met with different neighbours before and after it.
  for (int byte = 1; byte <= 255; ++byte) {
    recipe.texts[EffectText::kAuthor].push_back(static_cast<char>(byte));
    recipe.texts[EffectText::kDescription].insert(recipe.texts[EffectText::kDescription].begin(),
                                                  static_cast<char>(byte));
  }
  // Quotes, a backslash and control characters are those JSON has to escape.
  recipe.texts[EffectText::kSettings] = "\"quoted\"\\ and\ttabbed\r\n";
  return recipe;
}

struct RoundTripCase {
  const char* name;
  // A function rather than a finished recipe, so that the recipe is made only when its test runs.
  std::function<EffectRecipe()> recipe;
};

// GoogleTest calls this to show the parameter; without it a failure would print the raw bytes of
// the struct.
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class EffectJsonRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(EffectJsonRoundTrip, BuildOfDumpReproducesEveryLoadedField) {
  EffectDocument loaded;
  // The document is loaded from file bytes rather than filled in directly, so the dump starts from
  // the state a real file gives.
  LoadEffectBytes(loaded, BuildEffectBytes(GetParam().recipe()));
  ASSERT_TRUE(loaded.IsComplete());

  EffectJson json = EffectToJson(loaded);
  EXPECT_FALSE(json.contains("complete"));
  EffectDocument built;
  // The JSON passes through text and the parser, so number and text formatting is tested along
  // with the mapping. Comparing the message with an empty one prints the reason when the build
  // fails.
  ASSERT_EQ(EffectFromJson(EffectJson::parse(JsonText(json)), built).message(), "");

  EXPECT_TRUE(SameFields(loaded, built));
  // Bit for bit, NaN payloads included: the two documents write the same file.
  EXPECT_EQ(SaveEffectBytes(built), SaveEffectBytes(loaded));
  EffectDocument reloaded;
  // A further save and load shows that the built document also gives a readable file, not just
  // equal fields in memory.
  LoadEffectBytes(reloaded, SaveEffectBytes(built));
  EXPECT_TRUE(SameFields(loaded, reloaded));
}

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases = {
      {"Empty", [] { return EffectRecipe(); }},
      {"Rich", RichEffectRecipe},
      {"SpecialValues", SpecialValuesRecipe},
      {"EveryTextByte", EveryByteRecipe},
  };
  static const char* const kRandomNames[] = {"Random1", "Random2", "Random3", "Random4", "Random5"};
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    // The seed is captured by value because the function runs long after this loop has ended.
    cases.push_back({kRandomNames[seed - 1], [seed] { return RandomEffectRecipe(seed); }});
  }
  return cases;
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Effects, EffectJsonRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(EffectJsonDump, NamesEveryFieldInFileOrder) {
  EffectDocument loaded;
  LoadEffectBytes(loaded, BuildEffectBytes(RichEffectRecipe()));
  EffectJson json = EffectToJson(loaded);

  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  const std::vector<std::string> expected = {
      "version",   "lineCount",   "integratorKind", "maxTracePoints", "timeStep",
      "tolerance", "traceBounds", "elementLists",   "domain",         "auxInt1",
      "auxInt2",   "auxInt3",     "auxInt4",        "auxFlag",        "accuracy",
      "steps",     "author",      "description",    "settings",       "extraInfo"};
  EXPECT_EQ(keys, expected);

  // RichEffectRecipe's second list holds uniform flows, its first doublets.
  const EffectJson& uniform = json["elementLists"][1]["items"][0];
  EXPECT_EQ(json["elementLists"][1]["kind"], 0);
  EXPECT_EQ(uniform["angle"].get<double>(), RichEffectRecipe().lists[1][0].angle);
  EXPECT_EQ(uniform["modulation"].size(), 29u);  // 24 numbers and 5 centres
  EXPECT_EQ(uniform["modulation"]["cosineCentre"], uniform["position"]);
  // List counts from 1 while the JSON array and the recipe count from 0, so List(2) is
  // elementLists[1]. The cast throws if the element is not a uniform flow.
  const UniformFlow& element = dynamic_cast<const UniformFlow&>(loaded.elements().List(2)[0]);
  EXPECT_EQ(uniform["derived"]["strengthSin"].get<double>(), element.strengthSin);
  const EffectJson& doublet = json["elementLists"][0]["items"][1];
  EXPECT_FALSE(doublet.contains("angle"));
  EXPECT_EQ(doublet["derived"].size(), 2u);
  EXPECT_EQ(json["traceBounds"],
            EffectJson::parse(R"({"minX":-10.0,"minY":-20.0,"maxX":330.0,"maxY":220.0})"));
}

TEST(EffectJsonDump, MarksAnIncompleteEffect) {
  std::string bytes = BuildEffectBytes(RichEffectRecipe());
  EffectDocument loaded;
  // Cutting the file to 400 bytes makes the load stop early, which the next assertion confirms
  // before the mark is tested.
  LoadEffectBytes(loaded, bytes.substr(0, 400));
  ASSERT_FALSE(loaded.IsComplete());
  EffectJson json = EffectToJson(loaded);
  EXPECT_EQ(json.begin().key(), "complete");
  EXPECT_EQ(json["complete"], false);
}

// ---- Hand-written effects ----

struct HandWrittenCase {
  const char* name;
  const char* json;
  std::function<void(EffectDocument&)> expected;  // applied to a new document
};

void PrintTo(const HandWrittenCase& c, std::ostream* out) { *out << c.name; }

Vec2 At(double x, double y) { return Vec2{x, y}; }

FlowElement& AppendTo(EffectDocument& d, int position) {
  ElementList& list = d.elements().List(position);
  // The new element is the last one, so it is found from the count as it stands after the append.
  // Positions count from 1 here as well.
  list.Append();
  return list[list.count - 1];
}

// Lists are matched by position, so the empty objects in front of a list are placeholders: three
// of them put the vortex in the fourth list. Each function builds what the JSON means through the
// document's own setters, never through the JSON code.
const HandWrittenCase kHandWritten[] = {
    {"Empty", "{}", [](EffectDocument&) {}},
    {"SingleVortex",
     R"({"elementLists": [{}, {}, {}, {"items": [{"position": {"x": 320, "y": 240}, "strength": 500}]}]})",
     [](EffectDocument& d) { AppendTo(d, 4).Set(500.0, At(320.0, 240.0)); }},
    {"UniformFlowWithAngle", R"({"elementLists": [{"items": [{"strength": 2, "angle": 0.5}]}]})",
     [](EffectDocument& d) {
       // The angle is taken by UniformFlow's own Set, which the general element reference does not
       // offer, hence the cast.
       dynamic_cast<UniformFlow&>(AppendTo(d, 1)).Set(2.0, 0.5, At(0.0, 0.0));
     }},
    {"ListKindReplaced", R"({"elementLists": [{"kind": 3, "items": [{"strength": 1}]}]})",
     [](EffectDocument& d) {
       d.elements().List(1).kind = 3;
       AppendTo(d, 1).Set(1.0, At(0.0, 0.0));
     }},
    {"DerivedAndCompleteIgnored",
     R"({"complete": false, "elementLists": [{}, {"items": [{"strength": 1, "derived": {"strengthOver2Pi": 99, "x": []}}]}]})",
     [](EffectDocument& d) { AppendTo(d, 2).Set(1.0, At(0.0, 0.0)); }},
    {"GivenCentresStayAsGiven",
     R"({"elementLists": [{}, {}, {}, {"items": [{"position": {"x": 5, "y": 6}, "modulated": 1,
         "modulation": {"useLog": 1, "logScale": 0.5, "logCentre": {"x": 1}}}]}]})",
     [](EffectDocument& d) {
       FlowElement& e = AppendTo(d, 4);
       // Set comes before the envelope fields are given. Only the x of logCentre is then replaced,
       // so its y stays as Set left it, just as the JSON leaves y out.
       e.Set(0.0, At(5.0, 6.0));
       e.modulated = 1;
       e.modulation.useLog = 1;
       e.modulation.logScale = 0.5;
       e.modulation.logCentre.x = 1.0;
     }},
    {"NegativeZeroWrittenAsAnInteger",
     R"({"timeStep": -0, "traceBounds": {"minX": -0, "maxX": 0}, "steps": -0})",
     [](EffectDocument& d) {
       // Integers have no negative zero, yet -0 given for a real field must arrive as -0.0. The
       // integer field steps takes it as a plain 0.
       d.tracer().timeStep = -0.0;
       d.tracer().traceBounds.minX = -0.0;
       d.tracer().traceBounds.maxX = 0.0;
       d.steps = 0;
     }},
    {"EmptyListsOfKindsWithoutElements",
     R"({"elementLists": [{"kind": 4}, {"kind": -1, "items": []}]})",
     [](EffectDocument& d) {
       // Kinds 4 and -1 are accepted as long as the list has no items, whether the key is missing
       // or holds an empty array.
       d.elements().List(1).kind = 4;
       d.elements().List(2).kind = -1;
     }},
    {"SettingsAndTexts",
     R"({"timeStep": 0.5, "steps": 8, "accuracy": 2, "integratorKind": 1, "lineCount": 2,
         "traceBounds": {"maxY": 100}, "domain": {"minX": -320}, "auxFlag": 255,
         "author": "Zo\u00eb", "extraInfo": "tab\there"})",
     [](EffectDocument& d) {
       d.tracer().timeStep = 0.5;
       d.steps = 8;
       d.accuracy = 2;
       d.tracer().SetIntegratorKind(1);
       d.tracer().SetLineCount(2);
       d.tracer().traceBounds.maxY = 100.0;
       d.domain.minX = -320.0;
       d.auxFlag = 255;
       // The code point 00EB is kept as the single byte EB, not as its two UTF-8 bytes.
       d.author = "Zo\xEB";
       d.extraInfo = "tab\there";
     }},
};

class EffectJsonHandWritten : public ::testing::TestWithParam<HandWrittenCase> {};

TEST_P(EffectJsonHandWritten, LeftOutKeysKeepTheValuesOfANewDocument) {
  EffectDocument expected;
  GetParam().expected(expected);
  EffectDocument built;
  ASSERT_EQ(EffectFromJson(EffectJson::parse(GetParam().json), built).message(), "");
  EXPECT_TRUE(SameFields(expected, built));
  // The saved bytes also tell apart values that compare equal, such as the two zeros.
  EXPECT_EQ(SaveEffectBytes(built), SaveEffectBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectJsonHandWritten, ::testing::ValuesIn(kHandWritten),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- Errors ----

class EffectJsonErrors : public ::testing::TestWithParam<JsonErrorCase> {};

TEST_P(EffectJsonErrors, NameTheKeyPath) {
  EffectDocument document;
  const std::vector<JsonProblem> problems = ReadEffectJsonProblems(GetParam().json, document);
  ASSERT_FALSE(problems.empty());
  // Only the first problem is compared, so for JSON with several the result depends on the
  // reader's sorting by place in the text.
  EXPECT_EQ(problems.front().Message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Json, EffectJsonErrors, ::testing::ValuesIn(kJsonErrorCases));

// The items of one list share their record of known keys; a key that a later item has and the
// first lacks is as known as any.
TEST(EffectJsonBuild, LaterItemsMayGiveKeysTheFirstLeavesOut) {
  EffectDocument document;
  const std::string json = R"({"elementLists": [{}, {"items": [{}, {"position": {"x": 5}},
      {"modulated": 1, "modulation": {"expCentre": {"y": 2}}}]}]})";
  ASSERT_TRUE(ReadEffectJsonProblems(json, document).empty());
  // The empty first item counts too: it stands for an element with default values.
  EXPECT_EQ(document.elements().List(2).count, 3);
  EXPECT_EQ(document.elements().List(2)[1].position.x, 5.0);
  EXPECT_EQ(document.elements().List(2)[2].modulation.expCentre.y, 2.0);
}

}  // namespace
