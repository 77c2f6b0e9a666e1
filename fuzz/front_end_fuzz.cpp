// Fuzz target for the whole flowtab front end. Each input is an argument list, its words
// separated by zero bytes, run in a scratch folder that holds a complete effect (good.pfd), a
// broken one (broken.pfd), an old table (old.tab), a link to a table not made yet (link.tab), a
// link loop (loop.tab) and the folder for temporaries ($TMPDIR). After every run the exit code
// must be one the program documents and nothing but the table asked for may have appeared (no
// temporary, in the folder or in $TMPDIR); then the folder is put back as it was.
//
// The harness keeps each run small: the effect and output names stay inside the scratch folder
// (no "/"), and an argument list whose compilation would exceed a budget of cells times steps
// is not run. The program itself has no such limit.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/output_paths.h"
#include "cli/front_end.h"
#include "cli/number_rules.h"
#include "cli/option_scanner.h"
#include "document/effect_document.h"
#include "flow/flow_element.h"
#include "fuzz_streams.h"
#include "table/table_layout.h"

namespace {

constexpr std::size_t kMaxWords = 10;
// Cells x integrator steps per cell: a small Linux/Macintosh grid. The fixed grids of the other
// two layouts (65280 and 307200 cells) take far longer than the options and output handling that
// this target is about, and the tests cover them.
constexpr int64_t kWorkBudget = 1 << 12;
constexpr int32_t kGoodSteps = 0;  // the effect's own: one integrator step per cell
const std::set<std::string> kFixedEntries = {"good.pfd", "broken.pfd", "old.tab",
                                             "link.tab", "loop.tab",   "tmp"};
const std::set<int> kDocumentedExits = {0,  1,  2,  3,  4,  5,  6,  7,  8, 10,
                                        11, 12, 13, 14, 15, 16, 17, 18, 20};

std::string scratch;
std::string goodEffect;
std::string brokenEffect;

std::string MakeGoodEffect() {
  EffectDocument document;
  document.steps = kGoodSteps;
  document.accuracy = 0;
  ElementList& vortices = document.elements().List(4);
  vortices.Append();
  vortices[0].Set(400.0, Vec2{320.0, 240.0});
  return SaveToBytes(document);
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    std::abort();
  std::fclose(file);
}

// The names in `folder`, "." and ".." aside.
std::set<std::string> EntriesOf(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
  }
  return names;
}

// Puts the scratch folder back: the fixed entries as they were, everything else removed.
void RestoreScratch() {
  for (const std::string& name : EntriesOf(".")) {
    if (kFixedEntries.count(name) == 0) unlink(name.c_str());
  }
  WriteFile("good.pfd", goodEffect);
  WriteFile("broken.pfd", brokenEffect);
  WriteFile("old.tab", "the previous table");
  unlink("link.tab");
  unlink("loop.tab");
  if (symlink("made.tab", "link.tab") != 0 || symlink("loop.tab", "loop.tab") != 0) std::abort();
}

// After a run the folder holds its fixed entries and at most the table the run was asked for
// (named by the output word, or made through link.tab); $TMPDIR is empty.
bool LeftOnlyTheTable(const std::vector<std::string>& words) {
  for (const std::string& name : EntriesOf(".")) {
    const bool table = (words.size() > 1 && name == words[1]) || name == "made.tab";
    if (kFixedEntries.count(name) == 0 && !table) return false;
  }
  return EntriesOf("tmp").empty();
}

int32_t IntegerOr(const char* text, int32_t fallback) {
  std::optional<int32_t> value = ReadIntegerArgument(text);
  return value ? *value : fallback;
}

// Cells times integrator steps per cell of the compilation the words ask for, read with the
// program's own scanner (an option the program refuses needs no budget, so any guess serves);
// INT64_MAX when that product is past an int64_t.
int64_t RequestedWork(int argc, const char* const* argv) {
  int32_t format = FORMAT_DOS;
  int32_t width = 320;
  int32_t height = 204;
  int64_t steps = kGoodSteps;
  OptionScanner scanner;
  scanner.optind = 3;
  for (int32_t option;
       argc > 3 && (option = scanner.NextOption(argc, argv, "f:b:x:y:o:X:Y:i:t:s:")) != -1;) {
    if (scanner.optarg == nullptr) continue;
    if (option == 'f') format = IntegerOr(scanner.optarg, 1) - 1;
    if (option == 'x') width = IntegerOr(scanner.optarg, 1);
    if (option == 'y') height = IntegerOr(scanner.optarg, 1);
    if (option == 's') steps = IntegerOr(scanner.optarg, 1);
  }
  if (format < FORMAT_DOS || format > FORMAT_WINAMP) format = FORMAT_DOS;
  TableLayout layout = TableLayout::For(static_cast<TableFormat>(format), width < 1 ? 1 : width,
                                        height < 1 ? 1 : height, 12);
  // Saturated: a grid of millions of cells at millions of steps is past any budget anyway.
  int64_t work = 0;
  const int64_t cells = int64_t{layout.width} * layout.height;
  if (__builtin_mul_overflow(cells, (steps < 0 ? 0 : steps) + 1, &work)) return INT64_MAX;
  return work;
}

// The words of the input, or nothing when the harness does not run it.
bool SplitWords(const uint8_t* data, std::size_t size, std::vector<std::string>& words) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    if (words.size() > kMaxWords) return false;
    start = end + 1;
  }
  for (std::size_t i = 0; i < words.size() && i < 2; ++i) {
    if (words[i].find('/') != std::string::npos) return false;
  }
  return true;
}

void RemoveScratch() {
  if (chdir("/") != 0) return;
  for (const char* name :
       {"good.pfd", "broken.pfd", "old.tab", "link.tab", "loop.tab", "made.tab"}) {
    unlink((scratch + "/" + name).c_str());
  }
  rmdir((scratch + "/tmp").c_str());
  rmdir(scratch.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/flowtab-front-end-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0 || mkdir("tmp", 0700) != 0)
    std::abort();
  scratch = pattern;
  setenv("TMPDIR", (scratch + "/tmp").c_str(), 1);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  goodEffect = MakeGoodEffect();
  brokenEffect = goodEffect.substr(0, goodEffect.size() / 2);
  RestoreScratch();
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  if (!SplitWords(data, size, words)) return -1;
  std::vector<const char*> argv{"flowtab"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  if (RequestedWork(argc, argv.data()) > kWorkBudget) return -1;

  // The engine's settings and TMPDIR as flowtab's main would find them.
  const int code = RunFlowtab(argc, argv.data(), engine_settings::TextsFrom(std::getenv),
                              TmpdirFrom(std::getenv));
  if (kDocumentedExits.count(code) == 0) std::abort();
  if (!LeftOnlyTheTable(words)) std::abort();
  RestoreScratch();
  return 0;
}
