/*
 * Edits the full form of the whirlpool example and checks what reaches the author's own JSON. Each
 * test expands the file with NormalEffectJson, changes that expanded form, and hands it to
 * KeepFileForm together with the unexpanded file. The result has to keep the author's keys and
 * order, and where it is expanded again it has to give the edited form.
 */
#include "effect_json/effect_json_keep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The shipped whirlpool as its author wrote it, with a "$schema" key in front.
EffectJson Whirlpool() {
  std::ifstream stream(std::string(FLOWTAB_SOURCE_DIR) + "/examples/whirlpool.json");
  EffectJson file = EffectJson::object();
  file["$schema"] = "effect.schema.json";
  const EffectJson written = EffectJson::parse(stream);
  for (auto entry = written.begin(); entry != written.end(); ++entry) file[entry.key()] = *entry;
  return file;
}

std::vector<std::string> Keys(const EffectJson& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// Works on both the file and its expanded form, since lists are found by position: index 3 is the
// fourth list. The reference lets a case write through it.
EffectJson& Vortex(EffectJson& effect) { return effect["elementLists"][3]["items"][0]; }

struct KeepCase {
  const char* what;
  std::function<void(EffectJson&)> edit;
  // What the kept file must hold beyond the author's keys; checked on the result.
  std::function<void(const EffectJson& file, const EffectJson& kept)> check;
};

TEST(KeepFileForm, KeepsTheAuthorsKeysAndOrderAndBuildsToTheEditedEffect) {
  const EffectJson file = Whirlpool();
  const KeepCase cases[] = {
      {"nothing changed", [](EffectJson&) {},
       [](const EffectJson& original, const EffectJson& kept) { EXPECT_EQ(kept, original); }},
      {"a strength the file wrote", [](EffectJson& e) { Vortex(e)["strength"] = 250.0; },
       [](const EffectJson& original, const EffectJson& kept) {
         EffectJson expected = original;
         Vortex(expected)["strength"] = 250.0;
         EXPECT_EQ(kept, expected);
       }},
      {"a default the file left out", [](EffectJson& e) { e["integratorKind"] = 1; },
       [](const EffectJson& original, const EffectJson& kept) {
         // Comparing the key lists in order checks the place as well as the presence of the new
         // key: it must come after all the author's keys.
         std::vector<std::string> keys = Keys(original);
         keys.push_back("integratorKind");
         EXPECT_EQ(Keys(kept), keys);
         EXPECT_EQ(kept["integratorKind"], 1);
       }},
      // The cosine centre the file leaves out follows the position; moved alone it stays.
      {"a position without its envelope centre",
       [](EffectJson& e) {
         // Only the position moves here; the expanded form still holds the centre at (320, 240).
         // The kept file must now write that centre out, because a build without it would put the
         // centre at the new position, (100, 50).
         Vortex(e)["position"] = {{"x", 100.0}, {"y", 50.0}};
       },
       [](const EffectJson&, const EffectJson& kept) {
         EXPECT_EQ(kept["elementLists"][3]["items"][0]["modulation"]["cosineCentre"],
                   EffectJson({{"x", 320.0}, {"y", 240.0}}));
       }},
      {"a new element",
       [](EffectJson& e) {
         // The copied item comes from the expanded form and so brings a "derived" object, which
         // must not reach a file that had none.
         EffectJson item = e["elementLists"][1]["items"][0];
         item["position"] = {{"x", 10.0}, {"y", 20.0}};
         e["elementLists"][1]["items"].push_back(item);
       },
       [](const EffectJson&, const EffectJson& kept) {
         const EffectJson& added = kept["elementLists"][1]["items"][1];
         EXPECT_FALSE(added.contains("derived"));
         EXPECT_EQ(added["position"], EffectJson({{"x", 10.0}, {"y", 20.0}}));
       }},
      {"an element removed", [](EffectJson& e) { e["elementLists"][3]["items"].clear(); },
       [](const EffectJson&, const EffectJson& kept) {
         EXPECT_TRUE(kept["elementLists"][3]["items"].empty());
       }},
  };
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.what);
    EffectJson edited = NormalEffectJson(file);
    ASSERT_TRUE(edited.is_object());
    c.edit(edited);
    // An edit changes a strength or position but not the "derived" constants computed from it.
    // Normalising again recomputes them, so that the comparison of texts below can match.
    edited = NormalEffectJson(edited);
    const EffectJson kept = KeepFileForm(file, edited);
    EXPECT_EQ(kept["$schema"], "effect.schema.json");
    EXPECT_EQ(Keys(kept).front(), "$schema");
    // Texts are compared because 0.0 == -0.0 holds for the values, while their dumps differ.
    EXPECT_EQ(NormalEffectJson(kept).dump(), edited.dump());
    c.check(file, kept);
  }
}

TEST(KeepFileForm, ListsTheFileLeftOutStayOutUntilTheyChange) {
  EffectJson file = Whirlpool();
  EffectJson& lists = file["elementLists"];
  lists.erase(lists.begin() + 2, lists.end());
  EffectJson edited = NormalEffectJson(file);
  ASSERT_EQ(edited["elementLists"].size(), 4u);
  edited["elementLists"][1]["items"][0]["strength"] = -90.0;
  EffectJson kept = KeepFileForm(file, edited);
  EXPECT_EQ(kept["elementLists"].size(), 2u);
  EXPECT_EQ(kept["elementLists"][1]["items"][0]["strength"], -90.0);
  // Lists are told apart by position alone, so a change in the fourth forces the unchanged third
  // into the file too: the count goes from 2 to 4, not to 3.
  edited["elementLists"][3]["items"].push_back(edited["elementLists"][1]["items"][0]);
  edited = NormalEffectJson(edited);
  kept = KeepFileForm(file, edited);
  EXPECT_EQ(kept["elementLists"].size(), 4u);
  EXPECT_EQ(NormalEffectJson(kept).dump(), edited.dump());
}

TEST(KeepFileForm, ANegativeZeroIsAChange) {
  EffectJson file = Whirlpool();
  Vortex(file)["position"]["x"] = 0.0;
  EffectJson edited = NormalEffectJson(file);
  Vortex(edited)["position"]["x"] = -0.0;
  EffectJson kept = KeepFileForm(file, edited);
  // An equality check would pass for 0.0 as well; only the sign bit tells the two zeros apart.
  EXPECT_TRUE(std::signbit(Vortex(kept)["position"]["x"].get<double>()));
}

}  // namespace
