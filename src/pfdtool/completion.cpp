/*
 * Finds what can complete the last word of a pfdtool command line. The words before it are walked
 * the way the parser would read them, to learn whether a subcommand, an option, an option's value
 * or a positional word is due. Names of subcommands and options are asked from the CLI11
 * application, while values come from a fixed table keyed by subcommand and place. A place the
 * table does not know gives no offers, so a new option or a renamed one needs its key changed here
 * too.
 */
#include "pfdtool/completion.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <utility>

#include "pfdtool/command_line.h"
#include "pfdtool/render_options.h"
#include "pfdtool/table_options.h"
#include "render/palettes.h"

namespace {

using Offers = std::vector<CompletionOffer>;

Offers Words(const std::vector<std::string>& words) {
  Offers offers;
  for (const std::string& word : words) offers.push_back({CompletionOffer::kWord, word});
  return offers;
}

// For the other name lists, whose elements need an explicit conversion to std::string. A
// std::vector<std::string> goes to the plain overload above, which wins over a template on an
// equal match.
template <typename Names>
Offers Words(const Names& names) {
  Offers offers;
  for (const auto& name : names) offers.push_back({CompletionOffer::kWord, std::string(name)});
  return offers;
}

Offers Files(std::initializer_list<const char*> extensions) {
  Offers offers;
  for (const char* extension : extensions) offers.push_back({CompletionOffer::kFiles, extension});
  return offers;
}


// What the values of the options and the positional words of each subcommand are: a key
// "command --option" for an option's value, "command #N" for positional word N (from 0).
const std::map<std::string, Offers>& ValueTable() {
  // Built on the first call and constant afterwards. The keys must be spelled as KeyOf gives them,
  // with the first long name: "-o" is found under "--output".
  static const std::map<std::string, Offers> table = [] {
    std::map<std::string, Offers> t;
    const Offers effects = Files({".pfd", ".json"});
    t["trace #0"] = effects;
    t["trace --output"] = Files({".csv"});
    t["dump #0"] = effects;
    t["dump --output"] = Files({".json"});
    t["build #0"] = Files({".json"});
    t["build --output"] = Files({".pfd"});
    t["schema --output"] = Files({".json"});
    t["preview #0"] = Files({".pfd", ".json", ".tab"});
    t["preview --output"] = Files({".gif", ".png", ".webm", ".mp4"});
    t["preview --format"] = Words(std::vector<std::string>{"gif", "png"});
    t["preview --image"] = Files({".png"});
    t["preview --feed"] = Words(FeedWords());
    t["preview --fade"] = Words(FadeWords());
    // A palette can be a built-in name or a file, so this entry mixes both kinds of offer.
    Offers palettes = Words(BuiltinPaletteNames());
    for (const CompletionOffer& file : Files({".png", ".gpl"})) palettes.push_back(file);
    t["preview --palette"] = palettes;
    t["preview --audio"] = Files({"*"});
    t["portrait #0"] = effects;
    t["portrait --output"] = Files({".png", ".svg"});
    t["portrait --format"] = Words(std::vector<std::string>{"png", "svg"});
    t["design #0"] = effects;
    for (const char* command : {"preview", "portrait"}) {
      t[std::string(command) + " --layout"] = Words(kLayoutWords);
    }
    t["preview --out-of-bounds"] = Words(kOutOfBoundsWords);
    return t;
  }();
  return table;
}

Offers Lookup(const std::string& key) {
  auto found = ValueTable().find(key);
  return found == ValueTable().end() ? Offers{} : found->second;
}

// The option `word` names, when it is one of `command`'s that takes a value in the next word.
const CLI::Option* ValueOption(const CLI::App& command, const std::string& word) {
  // A word like "--format=gif" already holds its value, so it must not claim the next word. A lone
  // "-" is a positional word, standard input or output, and no option.
  if (word.size() < 2 || word[0] != '-' || word.find('=') != std::string::npos) return nullptr;
  for (const CLI::Option* option : command.get_options()) {
    // CLI11 gives flags a type size of 0; they take no value, so the word after them is judged by
    // itself.
    if (option->get_positional() || option->get_type_size() == 0) continue;
    if (option->check_name(word)) return option;
  }
  return nullptr;
}

std::string KeyOf(const CLI::Option& option) {
  return option.get_lnames().empty() ? "-" + option.get_snames().front()
                                     : "--" + option.get_lnames().front();
}

}  // namespace

std::vector<CompletionOffer> CompletionOffers(CLI::App& app,
                                              const std::vector<std::string>& words) {
  if (words.empty()) return {};
  const std::string& current = words.back();
  // Steps over options typed before the subcommand but never past the last word, which is still
  // being typed.
  std::size_t at = 0;
  while (at + 1 < words.size() && words[at].size() > 0 && words[at][0] == '-') ++at;
  if (at + 1 == words.size()) {
    return current.size() > 0 && current[0] == '-' ? Words(OptionNames(app))
                                                   : Words(SubcommandNames(app));
  }
  const std::string name = words[at];
  CLI::App* command = nullptr;
  // CLI11 throws for an unknown name. A misspelt subcommand simply gets no offers, as an error
  // would disturb the shell's prompt.
  try {
    command = app.get_subcommand(name);
  } catch (const CLI::OptionNotFound&) {
    return {};
  }
  // help takes the name of one subcommand, so only the word right after it gets offers.
  if (name == "help" && !(current.size() > 0 && current[0] == '-')) {
    return at + 2 == words.size() ? Words(SubcommandNames(app)) : Offers{};
  }
  int positionals = 0;
  bool optionsOver = false;
  // Ends before the word being typed. For "preview e.pfd --format" and an empty last word, e.pfd
  // counts as positional 0; then i is 2 of 4 words, i + 2 equals the size, and the offers for
  // "preview --format" are returned: gif and png.
  for (std::size_t i = at + 1; i + 1 < words.size(); ++i) {
    const std::string& word = words[i];
    // After the first "--" each word counts as positional, even one that begins with a dash.
    if (!optionsOver && word == "--") {
      optionsOver = true;
    } else if (const CLI::Option* option = optionsOver ? nullptr : ValueOption(*command, word)) {
      if (i + 2 == words.size()) return Lookup(name + " " + KeyOf(*option));
      ++i;  // its value
    } else if (optionsOver || word.empty() || word[0] != '-') {
      ++positionals;
    }
    // Every word after trace's effect is a start point, whatever it looks like.
    if (name == "trace" && positionals > 0) return {};
  }
  if (!optionsOver && current.size() > 0 && current[0] == '-') return Words(OptionNames(*command));
  return Lookup(name + " #" + std::to_string(positionals));
}

// printf only fills a buffer, so a failed write may not show until the flush; the code is then 1.
int PrintCompletionOffers(CLI::App& app, const std::vector<std::string>& words) {
  for (const CompletionOffer& offer : CompletionOffers(app, words)) {
    std::printf("%s\t%s\n", offer.kind == CompletionOffer::kWord ? "word" : "files",
                offer.text.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
