/*
 * Checks EditDistance and NearestWord against tables of words with known answers; SCOPED_TRACE
 * makes a failure name its row.
 */
#include "pfdtool/nearest_word.h"

#include <gtest/gtest.h>

namespace {

TEST(EditDistance, CountsEachKindOfEditOnce) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t distance;
  };
  // The last row pins down how swaps count: a swapped pair is not edited again, so "abc" to "ca"
  // costs 3, not the 2 of dropping "b" and then swapping "a" and "c".
  const Case cases[] = {
      {"", "", 0},
      {"preview", "preview", 0},
      {"", "abc", 3},
      {"abc", "", 3},
      {"frame", "frames", 1},
      {"frames", "frame", 1},
      {"previwe", "preview", 1},  // two neighbours swapped
      {"portait", "portrait", 1},
      {"dumb", "dump", 1},
      {"kitten", "sitting", 3},
      {"ab", "ba", 1},
      {"abc", "ca", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance);
    // An insertion one way is a deletion the other way, so the distance must not depend on the
    // order of the words.
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance);
  }
}

TEST(NearestWord, NamesTheIntendedWordAndNothingFarOff) {
  const std::vector<std::string> commands{"trace",   "dump",     "build",  "schema",
                                          "preview", "portrait", "design", "help"};
  const std::vector<std::string> options{"--frames", "--fps", "--feed", "--format", "--image"};
  struct Case {
    const char* word;
    const std::vector<std::string>* candidates;
    const char* nearest;
  };
  // A four-letter word is allowed one edit, so "prev", three insertions short of "preview", is
  // found only because "preview" begins with it.
  const Case cases[] = {
      {"previwe", &commands, "preview"}, {"portriat", &commands, "portrait"},
      {"biuld", &commands, "build"},     {"shema", &commands, "schema"},
      {"dupm", &commands, "dump"},       {"prev", &commands, "preview"},
      {"compile", &commands, ""},        {"x", &commands, ""},
      {"--frame", &options, "--frames"}, {"--fromat", &options, "--format"},
      {"--imag", &options, "--image"},   {"--size", &options, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(NearestWord(c.word, *c.candidates), c.nearest);
  }
}

}  // namespace
