/*
 * Turns the words typed for the drawing options of pfdtool preview into settings for the renderer,
 * in two stages. AddRenderOptions binds the options to a RenderOptionWords, which CLI11 fills
 * while parsing; ResolveRenderOptions then checks the words and either fills the settings or names
 * the first fault. The words for feeds and fades stand in two tables, which serve the lookup, the
 * error messages and the lists given out to callers, so a new style needs its entry there. The
 * palette, sound and length are only collected here.
 */
#include "pfdtool/render_options.h"

#include <array>
#include <optional>
#include <utility>

#include "pfdtool/option_words.h"
#include "render/palettes.h"

namespace {

// The array's size is part of its type, so a new entry needs the 7 raised too. The order is the
// one in which messages and FeedWords list the styles.
constexpr std::array<std::pair<const char*, FeedStyle>, 7> kFeeds = {{
    {"none", FeedStyle::kNone},
    {"picture", FeedStyle::kPicture},
    {"zigzag", FeedStyle::kZigzag},
    {"line", FeedStyle::kLine},
    {"dots", FeedStyle::kDots},
    {"band", FeedStyle::kBand},
    {"circle", FeedStyle::kCircle},
}};
constexpr std::array<std::pair<const char*, FadeMode>, 3> kFades = {{
    {"none", FadeMode::kNone},
    {"decay", FadeMode::kDecay},
    {"blur", FadeMode::kBlur},
}};
constexpr int64_t kMaxScale = 16;

// Words must match exactly, case included. No match gives an empty optional, which leaves the
// wording of the error to the caller.
template <typename Value, std::size_t N>
std::optional<Value> Find(const std::array<std::pair<const char*, Value>, N>& words,
                          const std::string& word) {
  for (const auto& [name, value] : words) {
    if (word == name) return value;
  }
  return std::nullopt;
}

template <typename Value, std::size_t N>
std::string Listed(const std::array<std::pair<const char*, Value>, N>& words) {
  std::string list;
  for (const auto& entry : words) list += (list.empty() ? "" : ", ") + std::string(entry.first);
  return list;
}

template <typename Value, std::size_t N>
std::vector<std::string> NamesOf(const std::array<std::pair<const char*, Value>, N>& words) {
  std::vector<std::string> names;
  for (const auto& entry : words) names.emplace_back(entry.first);
  return names;
}

}  // namespace

// CLI11 keeps references to the fields of words and writes to them during parsing, so words must
// outlive the command's parse. The values stay text, which lets ResolveRenderOptions refuse them
// with its own messages and fault codes.
void AddRenderOptions(CLI::App& command, RenderOptionWords& words) {
  // The option takes no word or one. Bare, it stores the default string zigzag; left out, the
  // field keeps the value it had.
  command
      .add_option("--feed", words.feed,
                  "What is drawn into the frames: none, picture (frame 0 only), zigzag, or the "
                  "sound as line, dots, band or circle; a bare --feed is zigzag")
      ->type_name("STYLE")
      ->expected(0, 1)
      ->default_str("zigzag");
  command.add_option("--fade", words.fade, "How each frame dims: none, decay or blur")
      ->type_name("MODE");
  command.add_option("--decay", words.decay, "What the fade takes off every index, 0 to 64")
      ->type_name("N")
      ->capture_default_str();
  std::string palettes;
  // The names come from the built-in palettes themselves, so the help text follows when one is
  // added. Each ends in a comma because the file forms come after them.
  for (std::string_view name : BuiltinPaletteNames()) palettes += std::string(name) + ", ";
  command
      .add_option("--palette", words.palette,
                  "The colours shown: " + palettes + "a 256 x 1 PALETTE.png or a GIMP PALETTE.gpl")
      ->type_name("NAME|FILE");
  command.add_flag("--cycle", words.cycle, "Move the shown colours up one index a frame");
  command.add_option("--audio", words.audio, "The sound drawn in (and heard in a video)")
      ->type_name("FILE");
  command.add_option("--seconds", words.seconds, "Length in seconds instead of --frames")
      ->type_name("S");
  command.add_option("--scale", words.scale, "Video pixels per table pixel a side, 1 to 16")
      ->type_name("N")
      ->capture_default_str();
}

// Checks run in the order feed, fade, decay, scale, and the first failure sets error and returns,
// so one run reports one fault.
RenderOptionFault ResolveRenderOptions(const RenderOptionWords& words, RenderSettings& settings,
                                       int32_t& scale, std::string& error) {
  const std::optional<FeedStyle> feed = Find(kFeeds, words.feed);
  if (!feed) {
    error = "--feed '" + words.feed + "' is none of " + Listed(kFeeds);
    return RenderOptionFault::kFeed;
  }
  const std::optional<FadeMode> fade = Find(kFades, words.fade);
  if (!fade) {
    error = "--fade '" + words.fade + "' is none of " + Listed(kFades);
    return RenderOptionFault::kFade;
  }
  const std::optional<int64_t> decay = ParseWholeNumber(words.decay, 0, kMaxDecay);
  if (!decay) {
    error = "--decay '" + words.decay + "' is not a whole number from 0 to " +
            std::to_string(kMaxDecay);
    return RenderOptionFault::kDecay;
  }
  const std::optional<int64_t> factor = ParseWholeNumber(words.scale, 1, kMaxScale);
  if (!factor) {
    error = "--scale '" + words.scale + "' is not a whole number from 1 to " +
            std::to_string(kMaxScale);
    return RenderOptionFault::kScale;
  }
  // Nothing is stored until the four checks have passed, so after a fault the caller's settings
  // and scale are as they were.
  settings.feed = *feed;
  settings.fade = *fade;
  settings.decay = static_cast<int32_t>(*decay);
  settings.cycle = words.cycle;
  scale = static_cast<int32_t>(*factor);
  return RenderOptionFault::kNone;
}

std::vector<std::string> FeedWords() { return NamesOf(kFeeds); }

std::vector<std::string> FadeWords() { return NamesOf(kFades); }

// True for the styles that draw the sound; zigzag and picture draw without it. A new style that
// draws sound has to be added here as well as to the table.
bool FeedsSound(FeedStyle feed) {
  return feed == FeedStyle::kLine || feed == FeedStyle::kDots || feed == FeedStyle::kBand ||
         feed == FeedStyle::kCircle;
}
