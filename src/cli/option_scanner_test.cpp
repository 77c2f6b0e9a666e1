/*
 * Runs the option scanner over small argument lists and checks every expected call in turn. A case
 * gives the words, the option string, the starting index and the sequence of calls; the test
 * compares the result, the argument and the index after each one. Calls within a case share one
 * scanner, since its position inside a word carries over from call to call.
 */
#include "cli/option_scanner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Every letter here takes an argument, so none of them can be followed by another letter in the
// same word. The grouped-letter cases bring their own option string for that reason.
constexpr const char* kFrontEndOptions = "f:b:x:y:o:X:Y:i:t:s:";

// What one NextOption call must give: its result, `optarg` (null for none) and `optind` after it.
struct Call {
  int32_t result;
  const char* optarg;
  // Stays at the current word while letters of it remain to be read, so two calls in a row may
  // expect the same value.
  int optind;
};

struct ScanCase {
  const char* name;
  std::vector<const char*> words;  // the program name first
  const char* optionString;
  // 3 steps over the program name and the two file names; the grouped-letter cases start at 1,
  // right after the program name.
  int firstOptind;
  std::vector<Call> calls;
};

// Lets arguments be compared by their text, as comparing the pointers would test addresses. The
// quotes keep an empty argument apart from a null one, and null must be caught first because a
// std::string cannot be built from it.
std::string Describe(const char* text) {
  return text == nullptr ? "(none)" : std::string("\"") + text + "\"";
}

// The index tells how a scan ended: "--" at index 3 is stepped over and leaves 4, while "junk"
// stays at 3 for the caller to look at. With "-q5", both 'q' and '5' give '?' at index 3, then the
// end of the word gives -1 and moves on to 4.
const ScanCase kScanCases[] = {
    {"AttachedArgument",
     {"flowtab", "e.pfd", "o.tab", "-x640"},
     kFrontEndOptions,
     3,
     {{'x', "640", 4}, {-1, nullptr, 4}}},
    {"SeparateArgument",
     {"flowtab", "e.pfd", "o.tab", "-x", "640"},
     kFrontEndOptions,
     3,
     {{'x', "640", 5}, {-1, nullptr, 5}}},
    {"SeparateArgumentLooksLikeANumberOption",
     {"flowtab", "e.pfd", "o.tab", "-x", "-5"},
     kFrontEndOptions,
     3,
     {{'x', "-5", 5}, {-1, nullptr, 5}}},
    {"SeparateArgumentLooksLikeAnOption",
     {"flowtab", "e.pfd", "o.tab", "-y", "-x", "-s2"},
     kFrontEndOptions,
     3,
     {{'y', "-x", 5}, {'s', "2", 6}, {-1, nullptr, 6}}},
    {"SeveralOptions",
     {"flowtab", "e.pfd", "o.tab", "-x640", "-y", "100", "-i2"},
     kFrontEndOptions,
     3,
     {{'x', "640", 4}, {'y', "100", 6}, {'i', "2", 7}, {-1, nullptr, 7}}},
    {"NoWordsLeft", {"flowtab", "e.pfd", "o.tab"}, kFrontEndOptions, 3, {{-1, nullptr, 3}}},
    {"DoubleDashEndsAndIsConsumed",
     {"flowtab", "e.pfd", "o.tab", "--", "-x5"},
     kFrontEndOptions,
     3,
     {{-1, nullptr, 4}}},
    {"LongWordAfterDoubleDashEndsAndIsConsumed",
     {"flowtab", "e.pfd", "o.tab", "--x5", "-y5"},
     kFrontEndOptions,
     3,
     {{-1, nullptr, 4}}},
    {"DashSlashEndsAndIsConsumed",
     {"flowtab", "e.pfd", "o.tab", "-/x", "-x5"},
     kFrontEndOptions,
     3,
     {{-1, nullptr, 4}}},
    {"LoneDashEndsAndIsConsumed",
     {"flowtab", "e.pfd", "o.tab", "-", "-x5"},
     kFrontEndOptions,
     3,
     {{-1, nullptr, 4}}},
    {"PlainWordEndsAndIsNotConsumed",
     {"flowtab", "e.pfd", "o.tab", "junk", "-x5"},
     kFrontEndOptions,
     3,
     {{-1, nullptr, 3}}},
    {"SlashWordEndsAndIsNotConsumed",
     {"flowtab", "e.pfd", "o.tab", "-x1", "/x5"},
     kFrontEndOptions,
     3,
     {{'x', "1", 4}, {-1, nullptr, 4}}},
    {"EmptyWordEndsAndIsNotConsumed",
     {"flowtab", "e.pfd", "o.tab", "", "-x5"},
     kFrontEndOptions,
     3,
     {{-1, nullptr, 3}}},
    // An unknown letter leaves the scanner inside the word: the next call looks at the next letter.
    {"UnknownLetterStaysInWord",
     {"flowtab", "e.pfd", "o.tab", "-q5"},
     kFrontEndOptions,
     3,
     {{'?', nullptr, 3}, {'?', nullptr, 3}, {-1, nullptr, 4}}},
    {"LettersAreCaseSensitive",
     {"flowtab", "e.pfd", "o.tab", "-F1"},
     kFrontEndOptions,
     3,
     {{'?', nullptr, 3}, {'?', nullptr, 3}, {-1, nullptr, 4}}},
    {"ColonIsNeverALetter",
     {"flowtab", "e.pfd", "o.tab", "-:"},
     kFrontEndOptions,
     3,
     {{'?', nullptr, 3}, {-1, nullptr, 4}}},
    {"UnknownLetterClearsTheLastArgument",
     {"flowtab", "e.pfd", "o.tab", "-x5", "-q"},
     kFrontEndOptions,
     3,
     {{'x', "5", 4}, {'?', nullptr, 4}, {-1, nullptr, 5}}},
    {"MissingArgumentAtTheEnd",
     {"flowtab", "e.pfd", "o.tab", "-x"},
     kFrontEndOptions,
     3,
     {{'?', nullptr, 4}, {-1, nullptr, 4}}},
    {"MissingArgumentAfterAnOption",
     {"flowtab", "e.pfd", "o.tab", "-y7", "-x"},
     kFrontEndOptions,
     3,
     {{'y', "7", 4}, {'?', nullptr, 5}, {-1, nullptr, 5}}},
    // Letters without an argument may share one word, and the last one may take an argument.
    {"GroupedLettersWithoutArgument",
     {"prog", "-ac", "-cb", "val", "-abx", "rest"},
     "ab:c",
     1,
     {{'a', nullptr, 1},
      {'c', nullptr, 2},
      {'c', nullptr, 2},
      {'b', "val", 4},
      {'a', nullptr, 4},
      {'b', "x", 5},
      {-1, nullptr, 5}}},
    {"GroupedLettersWithUnknownLetter",
     {"prog", "-aqc"},
     "ab:c",
     1,
     {{'a', nullptr, 1}, {'?', nullptr, 1}, {'c', nullptr, 2}, {-1, nullptr, 2}}},
};

// Shows a failing case by its name instead of a dump of the struct's bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class OptionScannerTest : public testing::TestWithParam<ScanCase> {};

TEST_P(OptionScannerTest, GivesTheExpectedCalls) {
  const ScanCase& scan = GetParam();
  OptionScanner scanner;
  scanner.optind = scan.firstOptind;
  // The word list has no null pointer after its last entry, unlike the argv of main, so the
  // scanner must stop by argc alone.
  const int argc = static_cast<int>(scan.words.size());
  for (std::size_t k = 0; k < scan.calls.size(); ++k) {
    const Call& expected = scan.calls[k];
    // For "-ac" with "ab:c", the first call returns 'a' and leaves the index at 1 with 'c'
    // pending; the second returns 'c' and moves the index to 2.
    const int32_t result = scanner.NextOption(argc, scan.words.data(), scan.optionString);
    SCOPED_TRACE("call " + std::to_string(k + 1));
    EXPECT_EQ(result, expected.result);
    EXPECT_EQ(Describe(scanner.optarg), Describe(expected.optarg));
    EXPECT_EQ(scanner.optind, expected.optind);
    // A leftover letter pointer would make a later call resume inside the old word instead of
    // opening the one at optind.
    if (result == -1) {
      EXPECT_EQ(scanner.nextChar, nullptr) << "the options are over";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Words, OptionScannerTest, testing::ValuesIn(kScanCases),
                         [](const testing::TestParamInfo<ScanCase>& testCase) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs the names to be unique, so a new case must keep to that.
                           return std::string(testCase.param.name);
                         });

}  // namespace
