#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// What a shell may offer for the word being typed on a pfdtool command line, worked out by
// pfdtool itself from its own subcommands and options, so that the bash, zsh and fish
// completions share one description and cannot fall behind the program. An option's value
// never counts as a positional word.

// One offer: a word to complete to, or the extension of the files that fit (".pfd"; "*" for
// any file).
struct CompletionOffer {
  enum Kind { kWord, kFiles } kind;
  std::string text;
};

// The offers for the last of `words` (the words after "pfdtool", the last one the word being
// typed, perhaps empty), for the command line `app` parses.
std::vector<CompletionOffer> CompletionOffers(CLI::App& app, const std::vector<std::string>& words);

// The hidden subcommand the completions call: "pfdtool __complete WORDS...". Prints one offer a
// line, "word<TAB>TEXT" or "files<TAB>EXTENSION", and returns 0.
inline constexpr char kCompleteCommand[] = "__complete";
int PrintCompletionOffers(CLI::App& app, const std::vector<std::string>& words);
