#pragma once

#include <string>
#include <vector>

#include "CLI/CLI.hpp"
#include "render/frame_renderer.h"

// The words of pfdtool preview's options for what is drawn, faded and shown, as typed.
struct RenderOptionWords {
  std::string feed = "picture";
  std::string fade = "none";
  std::string decay = "2";
  std::string palette;  // empty: the first frame's own colours, or fire for a sound feed
  std::string audio;
  std::string seconds;  // empty: --frames counts
  std::string scale = "1";
  bool cycle = false;
};

// Which option a word was refused for.
enum class RenderOptionFault { kNone, kFeed, kFade, kDecay, kScale };

// Adds --feed (a bare --feed is the zig-zag line it has always drawn), --fade, --decay,
// --palette, --cycle, --audio, --seconds and --scale to `command`.
void AddRenderOptions(CLI::App& command, RenderOptionWords& words);

// The feed, fade, decay and cycling the words choose, and the scale; on a refused word, its
// fault and a one-line reason in `error`.
RenderOptionFault ResolveRenderOptions(const RenderOptionWords& words, RenderSettings& settings,
                                       int32_t& scale, std::string& error);

// The words --feed and --fade take, in the order --help lists them.
std::vector<std::string> FeedWords();
std::vector<std::string> FadeWords();

// Whether the feed draws sound (line, dots, band, circle).
bool FeedsSound(FeedStyle feed);
