#include "effect_json/effect_source.h"

#include <gtest/gtest.h>

#include <string>

#include "base/binary_reader.h"
#include "document/effect_document.h"
#include "support/effect_bytes.h"
#include "support/effect_samples.h"

namespace {

TEST(LooksLikeJsonText, IsTheFirstByteAfterJsonWhiteSpace) {
  struct Case {
    std::string text;
    bool json;
  };
  const Case cases[] = {
      {"{}", true},
      {" \t\r\n{\"steps\": 3}", true},
      {"", false},
      {"   ", false},
      {"[]", false},
      {"x{", false},
      {"\f{", false},  // form feed is no JSON white space
      {std::string("\x01\x00\x00\x00", 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LooksLikeJsonText(c.text), c.json);
  }
}

// An effect file begins with its version word, 1, so its first byte is 0x01: never JSON white
// space or '{'. Conversely, text that looks like JSON gives a version word other than 1, which
// the loader stops at, so reading it as JSON takes nothing from an effect file that loads.
TEST(LooksLikeJsonText, NoCompleteEffectFileLooksLikeJson) {
  const std::string effect = BuildEffectBytes(RichEffectRecipe());
  EXPECT_FALSE(LooksLikeJsonText(effect));
  for (const std::string& text :
       {std::string("{}"), std::string(" {"), std::string("\n\n{\"a\"")}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(LooksLikeJsonText(text));
    std::string bytes = text + effect.substr(std::min<std::size_t>(text.size(), 4));
    EffectDocument document;
    BinaryReader reader(bytes.data(), bytes.size());
    document.Load(reader);
    EXPECT_FALSE(document.IsComplete());
    EXPECT_EQ(document.LastLoad().reason.rfind("version word", 0), 0u);
  }
}

}  // namespace
