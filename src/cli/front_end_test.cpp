// Runs the built flowtab program: argument dispatch, information mode, every option with its
// message and exit code, the checks made after the options, and what a run leaves in its folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

// These headers are literal copies of what the program prints, so information mode is compared
// byte for byte. Each one ends in its own newline; the section text and the blank line after it
// are added where the expected output is put together.
const std::string kAuthorHeader =
    "--=[Author]=--------------------------------------------------\n";
const std::string kDescriptionHeader =
    "--=[Description]=---------------------------------------------\n";
const std::string kSettingsHeader =
    "--=[Settings]=------------------------------------------------\n";
const std::string kExtraInfoHeader =
    "--=[Extra Info]=----------------------------------------------\n";

// The case tables below copy these strings while the globals of this file are initialised, which
// runs from top to bottom, so the messages must stay above the tables that use them.
const std::string kNoInput = "Cannot open input file\n";
const std::string kNoOutput = "Cannot open output file\n";
const std::string kNoOutfile = "Must specify outfile.tab!\n";
const std::string kBadArgument = "Invalid argument!\n";
const std::string kBadFormat = "Invalid format argument!\n";
const std::string kBadBlend = "Invalid blend value. Must be between 0 and 127!\n";
const std::string kBadWidth = "Invalid x-dimension. Must be positive integer!\n";
const std::string kBadHeight = "Invalid y-dimension. Must be positive integer!\n";
// This refusal shares exit code 8 with kBadFormat, so the message is what tells a bad -o from a
// bad -f.
const std::string kBadOutOfBounds = "Invalid out of bounds argument!\n";
const std::string kBadMapX = "Invalid point x-coordinate. Must be non-negative integer!\n";
const std::string kBadMapY = "Invalid point y-coordinate. Must be non-negative integer!\n";
// Both x messages come with exit code 10. kBadMapX is given while the options are scanned, for a
// value that is negative or too large for an int32_t; this one comes after the scan, once the
// width of the chosen layout is known. The two y messages share exit code 11 in the same way.
const std::string kMapXOutside = "Invalid point x-coordinate. Must be less than the table width!\n";
const std::string kMapYOutside =
    "Invalid point y-coordinate. Must be less than the table height!\n";
const std::string kBadAccuracy = "Invalid accuracy argument!\n";
const std::string kBadTimeStep =
    "Invalid time step/speed. Must be non-negative floating point number!\n";
const std::string kBadSteps = "Invalid number of steps. Must be non-negative integer!\n";
const std::string kBadEffect = "Invalid effect file!\n";

// The effect file a case starts from, written as e.pfd (kMissing writes none).
enum class Effect {
  kPlain,  // complete, no elements, accuracy 1
  kMissing,
  kCutInsideSteps,  // ends two bytes into `steps`
  kEndsAfterSteps,  // every field through `steps`, no text sections
  kVersion2,
  kBadElementKind,    // a list of kind 7 with one record
  kBadKindEmptyList,  // a list of kind 7 with no records
  kAccuracy7,
  kAccuracyMinus1,
  // This is the adaptive integrator, which can be chosen from the effect file but not from the
  // command line: -i takes 1 to 3 and stores one less, so the highest accuracy it can set is 2.
  kAccuracy3,
};

// Each case starts from the default recipe and changes one thing, so a refusal can be put down to
// that change. The two cut cases return early because they shorten finished bytes; the others
// alter the recipe and share the build at the end. kPlain falls through to the default branch
// unchanged.
std::string EffectBytes(Effect effect) {
  EffectRecipe recipe;
  switch (effect) {
    case Effect::kCutInsideSteps:
      // `steps` fills bytes 149 to 152, so keeping 151 bytes leaves two of its four, while the cut
      // at 153 in the next case keeps the field whole. The first effect is refused when compiled
      // and the second is accepted.
      return BuildEffectBytes(recipe).substr(0, 151);
    case Effect::kEndsAfterSteps:
      return BuildEffectBytes(recipe).substr(0, 153);
    case Effect::kVersion2:
      recipe.version = 2;
      break;
    case Effect::kBadElementKind:
      recipe.listKinds[1] = 7;
      // The record is what makes the unknown kind matter. The same kind with an empty list, as in
      // kBadKindEmptyList, still compiles, so dropping this resize would turn the refusal case
      // into a success.
      recipe.lists[1].resize(1);
      break;
    case Effect::kBadKindEmptyList:
      recipe.listKinds[1] = 7;
      break;
    case Effect::kAccuracy7:
      recipe.accuracy = 7;
      break;
    case Effect::kAccuracyMinus1:
      recipe.accuracy = -1;
      break;
    case Effect::kAccuracy3:
      recipe.accuracy = 3;
      break;
    default:
      break;
  }
  return BuildEffectBytes(recipe);
}

// GoogleTest builds a new fixture object for each test, so each one works in its own folder. The
// program runs with that folder as its working directory, which is why the cases can use bare
// names such as e.pfd and out.tab.
class FrontEndTest : public testing::Test {
 protected:
  // Call this once per test, because a second mkdir of the same folder would fail. The ASSERT
  // needs a function returning void, and on failure it leaves this function but not the calling
  // test.
  void Prepare(Effect effect) {
    if (effect != Effect::kMissing) dir.Write("e.pfd", EffectBytes(effect));
    // `sub` stands in for a folder given as input or as output, and it lets the path
    // ./sub/../e.pfd resolve to the effect file.
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  }
  ProgramRun Run(const Args& args) { return RunFlowtabProgram(args, dir.path()); }

  TempDir dir;
};

TEST_F(FrontEndTest, BannerHasTenLinesWithTheMiddleOnesSeventyTwoWide) {
  const ProgramRun run = Run({});
  // The helper texts are matched against the whole output first. The checks below then hold the
  // banner to literal values, so a mistake shared by the helper and the program would still show.
  ASSERT_EQ(run.out, BannerText() + UsageText());
  std::vector<std::string> lines;
  for (std::size_t start = 0; lines.size() < 10;) {
    const std::size_t end = run.out.find('\n', start);
    // This has to stop the test when a newline is missing: `end` would be npos, `end + 1` would
    // wrap to 0, and the loop would go on splitting from the start of the output again.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(run.out.substr(start, end - start));
    start = end + 1;
  }
  // The rule is 8 spaces and 64 dashes, 72 columns in all, the same width that the loop below
  // requires of the lines at index 2 to 8.
  EXPECT_EQ(lines[0], std::string(8, ' ') + std::string(64, '-'));
  EXPECT_EQ(lines[1], "             F l o w t a b  A l p h a 2  D O S  C o m p i l e r     ");
  EXPECT_EQ(lines[9], lines[0]);
  for (std::size_t line = 2; line <= 8; ++line) {
    SCOPED_TRACE("line " + std::to_string(line + 1));
    // The size is asserted rather than expected because front() and back() on an empty string are
    // undefined.
    ASSERT_EQ(lines[line].size(), 72u);
    EXPECT_EQ(lines[line].front(), ' ');
    EXPECT_EQ(lines[line].back(), ' ');
  }
  EXPECT_EQ(lines[2], std::string(72, ' '));
  EXPECT_EQ(lines[5], std::string(72, ' '));
}

// A run that is refused prints the banner (unless only the effect file was given) and one
// message, and leaves the folder exactly as it was, whether or not out.tab already existed.
struct RefusalCase {
  // The name becomes part of the GoogleTest test name, so it must be unique within its table and
  // hold only letters, digits and underscores.
  const char* name;
  Effect effect;
  // The program's own name is not included, so argc is one more than the number of words here.
  // Eight words give argc 9, the most that Dispatch accepts; nine give argc 10 and the usage text.
  Args args;
  int exitCode;
  // This is the text after the banner; the test puts the banner in front when `banner` is set.
  std::string message;
  // Set it to false when `args` holds a single word: argc is then 2, the one count for which
  // Dispatch skips the banner.
  bool banner = true;
};

// Cases named "Before" break two rules at once and expect the one checked first: "-o4 -X320 junk"
// has a map point outside the 320-wide grid, yet the leftover word gives 15, not 10. A change in
// the order of checks in Dispatch, Compile or CheckCompilation shows up here. Many "Oversized"
// values would pass if cut to 32 bits: 4294967297 is 2^32 + 1 and would become a width of 1, so
// their refusal shows that the number is not wrapped.
const RefusalCase kRefusalCases[] = {
    // Argument count and input file.
    {"NoArgument", Effect::kPlain, {}, 1, UsageText()},
    {"NineArguments",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-x1", "-x1", "-x1", "-x1", "-x1", "-x1", "-x1"},
     1,
     UsageText()},
    {"CountBeforeInput",
     Effect::kMissing,
     {"missing.pfd", "out.tab", "1", "2", "3", "4", "5", "6", "7"},
     1,
     UsageText()},
    {"MissingInputAlone", Effect::kMissing, {"missing.pfd"}, 2, kNoInput, false},
    {"MissingInputWithOutput", Effect::kMissing, {"missing.pfd", "out.tab"}, 2, kNoInput},
    {"MissingInputBeforeOutfileRule", Effect::kMissing, {"missing.pfd", "-x"}, 2, kNoInput},
    {"MissingInputWithEightArguments",
     Effect::kMissing,
     {"missing.pfd", "out.tab", "-q", "4", "5", "6", "7", "8"},
     2,
     kNoInput},
    // A folder opens but cannot be read: it is no effect file.
    {"InputIsAFolder", Effect::kPlain, {"sub", "out.tab"}, 2, kNoInput},
    {"InputIsAFolderInInformationMode", Effect::kPlain, {"sub"}, 2, kNoInput, false},
    // Exactly one word after the effect file.
    {"OnlyAnOption", Effect::kPlain, {"e.pfd", "-x640"}, 20, kNoOutfile},
    {"OnlyALoneDash", Effect::kPlain, {"e.pfd", "-"}, 20, kNoOutfile},
    {"OutfileRuleBeforeEffectCheck", Effect::kVersion2, {"e.pfd", "-x5"}, 20, kNoOutfile},
    // More words after it: an output name that looks like an option is refused all the same,
    // before any option is scanned.
    {"OptionAsOutputBeforeMore", Effect::kPlain, {"e.pfd", "-f2", "out.tab"}, 20, kNoOutfile},
    {"OptionAsOutputBeforeOptions",
     Effect::kPlain,
     {"e.pfd", "-x640", "-f2", "-y1"},
     20,
     kNoOutfile},
    {"OptionAsOutputBeforeBadOption", Effect::kPlain, {"e.pfd", "-x640", "-b200"}, 20, kNoOutfile},
    {"LoneDashAsOutputBeforeMore", Effect::kPlain, {"e.pfd", "-", "out.tab"}, 20, kNoOutfile},
    // Words the scan would leave unread: a word that is no option, or anything after "--".
    {"WordAfterOptions", Effect::kPlain, {"e.pfd", "out.tab", "-f2", "junk"}, 15, kBadArgument},
    {"WordRightAfterOutput", Effect::kPlain, {"e.pfd", "out.tab", "junk"}, 15, kBadArgument},
    {"DroppedValueAfterValue",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-x", "100", "y", "100"},
     15,
     kBadArgument},
    {"WordBeforeOptions", Effect::kPlain, {"e.pfd", "out.tab", "junk", "-x5"}, 15, kBadArgument},
    {"SlashWord", Effect::kPlain, {"e.pfd", "out.tab", "-f2", "/x5"}, 15, kBadArgument},
    {"OptionAfterDoubleDash",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "--", "-x5"},
     15,
     kBadArgument},
    {"OptionAfterDashSlash", Effect::kPlain, {"e.pfd", "out.tab", "-/", "-x5"}, 15, kBadArgument},
    {"OptionAfterLoneDash", Effect::kPlain, {"e.pfd", "out.tab", "-", "-x5"}, 15, kBadArgument},
    // The scan's end is checked where the scan ends: before the map point and the effect.
    {"LeftOverBeforeMapPoint",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-o4", "-X320", "junk"},
     15,
     kBadArgument},
    {"LeftOverBeforeEffectCheck",
     Effect::kVersion2,
     {"e.pfd", "out.tab", "junk"},
     15,
     kBadArgument},
    // A refused option still comes first when it comes before the end of the scan.
    {"RefusalBeforeLeftOver", Effect::kPlain, {"e.pfd", "out.tab", "-x0", "junk"}, 6, kBadWidth},
    // Scanner results that are not options.
    {"ArgumentMissingAtTheEnd", Effect::kPlain, {"e.pfd", "out.tab", "-x"}, 15, kBadArgument},
    {"ArgumentMissingAfterOption",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-y5", "-x"},
     15,
     kBadArgument},
    {"UnknownLetter", Effect::kPlain, {"e.pfd", "out.tab", "-q5"}, 15, kBadArgument},
    {"ColonLetter", Effect::kPlain, {"e.pfd", "out.tab", "-:"}, 15, kBadArgument},
    {"UpperCaseF", Effect::kPlain, {"e.pfd", "out.tab", "-F1"}, 15, kBadArgument},
    {"UnknownLetterAfterGoodOption",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-x5", "-z"},
     15,
     kBadArgument},
    // Each option's range.
    {"FormatFour", Effect::kPlain, {"e.pfd", "out.tab", "-f4"}, 8, kBadFormat},
    {"FormatZero", Effect::kPlain, {"e.pfd", "out.tab", "-f0"}, 8, kBadFormat},
    {"FormatOversized", Effect::kPlain, {"e.pfd", "out.tab", "-f4294967298"}, 8, kBadFormat},
    {"BlendAbove127", Effect::kPlain, {"e.pfd", "out.tab", "-b128"}, 5, kBadBlend},
    {"BlendNegative", Effect::kPlain, {"e.pfd", "out.tab", "-b-1"}, 5, kBadBlend},
    {"BlendOversized", Effect::kPlain, {"e.pfd", "out.tab", "-b99999999999"}, 5, kBadBlend},
    {"WidthZero", Effect::kPlain, {"e.pfd", "out.tab", "-x0"}, 6, kBadWidth},
    {"WidthText", Effect::kPlain, {"e.pfd", "out.tab", "-xabc"}, 6, kBadWidth},
    {"WidthNegativeSeparate", Effect::kPlain, {"e.pfd", "out.tab", "-x", "-5"}, 6, kBadWidth},
    {"WidthAboveHeaderField", Effect::kPlain, {"e.pfd", "out.tab", "-x65536"}, 6, kBadWidth},
    {"WidthOversized", Effect::kPlain, {"e.pfd", "out.tab", "-x4294967297"}, 6, kBadWidth},
    {"HeightZero", Effect::kPlain, {"e.pfd", "out.tab", "-y0"}, 7, kBadHeight},
    {"HeightAboveHeaderField", Effect::kPlain, {"e.pfd", "out.tab", "-y65536"}, 7, kBadHeight},
    {"HeightOversized", Effect::kPlain, {"e.pfd", "out.tab", "-y4294967297"}, 7, kBadHeight},
    {"OutOfBoundsFive", Effect::kPlain, {"e.pfd", "out.tab", "-o5"}, 8, kBadOutOfBounds},
    {"OutOfBoundsZero", Effect::kPlain, {"e.pfd", "out.tab", "-o0"}, 8, kBadOutOfBounds},
    {"OutOfBoundsOversized",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-o4294967297"},
     8,
     kBadOutOfBounds},
    {"MapXNegative", Effect::kPlain, {"e.pfd", "out.tab", "-X-1"}, 10, kBadMapX},
    {"MapXOversized", Effect::kPlain, {"e.pfd", "out.tab", "-X4294967296"}, 10, kBadMapX},
    {"MapYNegative", Effect::kPlain, {"e.pfd", "out.tab", "-Y-1"}, 11, kBadMapY},
    {"MapYOversized", Effect::kPlain, {"e.pfd", "out.tab", "-Y4294967296"}, 11, kBadMapY},
    {"AccuracyFour", Effect::kPlain, {"e.pfd", "out.tab", "-i4"}, 12, kBadAccuracy},
    {"AccuracyZero", Effect::kPlain, {"e.pfd", "out.tab", "-i0"}, 12, kBadAccuracy},
    {"AccuracyOversized", Effect::kPlain, {"e.pfd", "out.tab", "-i4294967298"}, 12, kBadAccuracy},
    {"TimeStepZero", Effect::kPlain, {"e.pfd", "out.tab", "-t0"}, 13, kBadTimeStep},
    {"TimeStepNegativeZero", Effect::kPlain, {"e.pfd", "out.tab", "-t-0"}, 13, kBadTimeStep},
    {"TimeStepNegative", Effect::kPlain, {"e.pfd", "out.tab", "-t", "-0.5"}, 13, kBadTimeStep},
    {"TimeStepText", Effect::kPlain, {"e.pfd", "out.tab", "-tabc"}, 13, kBadTimeStep},
    {"TimeStepInfinite", Effect::kPlain, {"e.pfd", "out.tab", "-t1e999"}, 13, kBadTimeStep},
    {"TimeStepUnderflow", Effect::kPlain, {"e.pfd", "out.tab", "-t1e-999"}, 13, kBadTimeStep},
    {"TimeStepInfWord", Effect::kPlain, {"e.pfd", "out.tab", "-tinf"}, 13, kBadTimeStep},
    {"TimeStepNanWord", Effect::kPlain, {"e.pfd", "out.tab", "-tnan"}, 13, kBadTimeStep},
    {"TimeStepHex", Effect::kPlain, {"e.pfd", "out.tab", "-t0x10"}, 13, kBadTimeStep},
    {"StepsZero", Effect::kPlain, {"e.pfd", "out.tab", "-s0"}, 14, kBadSteps},
    {"StepsNegative", Effect::kPlain, {"e.pfd", "out.tab", "-s-1"}, 14, kBadSteps},
    {"StepsOversized", Effect::kPlain, {"e.pfd", "out.tab", "-s2147483648"}, 14, kBadSteps},
    {"StepsOversizedWrapping", Effect::kPlain, {"e.pfd", "out.tab", "-s4294967297"}, 14, kBadSteps},
    // The first refused option ends the scan; the later ones are not looked at.
    {"FirstRefusalWins", Effect::kPlain, {"e.pfd", "out.tab", "-b200", "-x0"}, 5, kBadBlend},
    {"FirstRefusalWinsOtherOrder",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-x0", "-b200"},
     6,
     kBadWidth},
    {"RefusalBeforeUnknownLetter", Effect::kPlain, {"e.pfd", "out.tab", "-x0", "-q"}, 6, kBadWidth},
    {"LaterValueIsCheckedToo", Effect::kPlain, {"e.pfd", "out.tab", "-f2", "-f9"}, 8, kBadFormat},
    // The map point is checked after all options, against the grid of the chosen layout, x first.
    {"MapXAtDosWidth", Effect::kPlain, {"e.pfd", "out.tab", "-o4", "-X320"}, 10, kMapXOutside},
    {"MapYAtDosHeight", Effect::kPlain, {"e.pfd", "out.tab", "-o4", "-Y204"}, 11, kMapYOutside},
    {"MapXCheckedBeforeMapY",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-o4", "-Y204", "-X320"},
     10,
     kMapXOutside},
    {"MapPointAfterAllOptions",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-X320", "-o4"},
     10,
     kMapXOutside},
    {"OptionsBeforeMapPoint",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-o4", "-X320", "-b200"},
     5,
     kBadBlend},
    {"DosIgnoresRequestedWidth",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-x1000", "-o4", "-X320"},
     10,
     kMapXOutside},
    {"MapXAtWinampWidth",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f3", "-o4", "-X640"},
     10,
     kMapXOutside},
    {"MapYAtWinampHeight",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f3", "-o4", "-Y480"},
     11,
     kMapYOutside},
    {"MapXAtLinuxMacWidth",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-x10", "-y5", "-o4", "-X10"},
     10,
     kMapXOutside},
    {"MapYAtLinuxMacHeight",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-x10", "-y5", "-o4", "-Y5"},
     11,
     kMapYOutside},
    // Broken effect files are refused after the options and the map point, before the output.
    {"CutInsideSteps", Effect::kCutInsideSteps, {"e.pfd", "out.tab"}, 16, kBadEffect},
    {"VersionTwo", Effect::kVersion2, {"e.pfd", "out.tab"}, 16, kBadEffect},
    {"BadElementKind", Effect::kBadElementKind, {"e.pfd", "out.tab"}, 16, kBadEffect},
    {"FileAccuracySeven", Effect::kAccuracy7, {"e.pfd", "out.tab"}, 16, kBadEffect},
    {"FileAccuracyNegative", Effect::kAccuracyMinus1, {"e.pfd", "out.tab"}, 16, kBadEffect},
    {"AccuracyOverrideDoesNotMendCutFile",
     Effect::kCutInsideSteps,
     {"e.pfd", "out.tab", "-i2"},
     16,
     kBadEffect},
    {"OptionsBeforeEffectCheck",
     Effect::kCutInsideSteps,
     {"e.pfd", "out.tab", "-s0"},
     14,
     kBadSteps},
    {"MapPointBeforeEffectCheck",
     Effect::kVersion2,
     {"e.pfd", "out.tab", "-o4", "-X320"},
     10,
     kMapXOutside},
    {"EffectCheckBeforeOpening",
     Effect::kBadElementKind,
     {"e.pfd", "nofolder/out.tab"},
     16,
     kBadEffect},
    // Targets that "wb" cannot open; nothing is compiled, so no progress is printed.
    {"OutputFolderMissing", Effect::kPlain, {"e.pfd", "nofolder/out.tab"}, 4, kNoOutput},
    {"OutputFolderMissingWithOptions",
     Effect::kPlain,
     {"e.pfd", "nofolder/out.tab", "-f2", "-y1"},
     4,
     kNoOutput},
    {"OutputIsAFolder", Effect::kPlain, {"e.pfd", "sub"}, 4, kNoOutput},
    {"OutputNamesAFolderWithSlash", Effect::kPlain, {"e.pfd", "sub/"}, 4, kNoOutput},
    {"OutputNameEmpty", Effect::kPlain, {"e.pfd", ""}, 4, kNoOutput},
    // The effect file itself, by whatever name, is never written over.
    {"OutputIsTheEffect", Effect::kPlain, {"e.pfd", "e.pfd"}, 4, kNoOutput},
    {"OutputIsTheEffectByAnotherName",
     Effect::kPlain,
     {"e.pfd", "./sub/../e.pfd", "-f2"},
     4,
     kNoOutput},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds GetParam() without deriving from testing::Test. TestWithParam would
// bring in a second testing::Test base beside the one from FrontEndTest.
class RefusalTest : public FrontEndTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, PrintsItsMessageAndLeavesTheFolderAlone) {
  const RefusalCase& c = GetParam();
  Prepare(c.effect);
  const std::string expected = (c.banner ? BannerText() : "") + c.message;
  // The order matters: the run without out.tab comes first, and since a refused run must not
  // create the file, both states can be tried in one folder.
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "out.tab exists" : "no out.tab");
    if (existing) dir.Write("out.tab", "the previous table");
    // The snapshot is taken after the old table is written, otherwise that table would itself
    // count as a change. Comparing whole snapshots catches a leftover temporary file as well as a
    // damaged out.tab.
    const FolderContents before = SnapshotFolder(dir.path());
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, expected);
    // Refusals go to standard output like the other messages, so standard error has to stay empty
    // even when the run fails.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(SnapshotFolder(dir.path()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, RefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& testCase) {
                           return std::string(testCase.param.name);
                         });

// A run that compiles prints the banner and the progress of its rows and writes one table of
// the expected layout, size and header; nothing else appears in the folder.
struct SuccessCase {
  const char* name;
  Effect effect;
  Args args;
  // This is the stored code, one less than the -f argument: -f2 gives 1.
  int32_t format;  // 0 DOS, 1 Linux/Mac, 2 Winamp
  // Width and height are those the table must have, not those asked for. With -x1000 -y7 the DOS
  // layout still gives 320 by 204.
  int32_t width;
  int32_t height;
  // It is compared for the Winamp layout alone. 12 is the value the cells carry when no -b is
  // given, as WinampDefaultBlend shows.
  int32_t blend = 12;
  // This is the name as it appears in the folder, which can differ from the argument: "./-x640"
  // creates "-x640".
  std::string target = "out.tab";
};

// Several rows sit right at a limit, paired with a refusal one step further: -X319 passes on the
// 320-wide grid and -X320 does not. Others fix how numbers are read. "12px" gives 12 and " 1"
// gives 1, while "abc" reads as 0, which -X and -Y accept because their range starts at 0 but -x
// refuses because its range starts at 1. When an option is repeated, the last value counts, so -x2
// -x3 -x4 -x5 makes a table 5 wide.
const SuccessCase kSuccessCases[] = {
    {"Defaults", Effect::kPlain, {"e.pfd", "out.tab"}, 0, 320, 204},
    {"DosIgnoresRequestedSize", Effect::kPlain, {"e.pfd", "out.tab", "-x1000", "-y7"}, 0, 320, 204},
    {"LinuxMacSmall", Effect::kPlain, {"e.pfd", "out.tab", "-f2", "-x3", "-y2"}, 1, 3, 2},
    {"LinuxMacDefaultSize", Effect::kPlain, {"e.pfd", "out.tab", "-f", "2"}, 1, 320, 204},
    {"LinuxMacWidestHeader",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-x65535", "-y1"},
     1,
     65535,
     1},
    {"LinuxMacTallestHeader",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-x1", "-y65535"},
     1,
     1,
     65535},
    {"LinuxMacWideCells",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-x256", "-y256"},
     1,
     256,
     256},
    {"WinampDefaultBlend", Effect::kPlain, {"e.pfd", "out.tab", "-f3"}, 2, 640, 480},
    {"WinampBlendZero", Effect::kPlain, {"e.pfd", "out.tab", "-f3", "-b", "0"}, 2, 640, 480, 0},
    {"WinampBlend127", Effect::kPlain, {"e.pfd", "out.tab", "-b127", "-f3"}, 2, 640, 480, 127},
    {"LaterFormatReplacesEarlier",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f3", "-f2", "-y1"},
     1,
     320,
     1},
    {"LaterWidthReplacesEarlier",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-y1", "-x100", "-x200"},
     1,
     200,
     1},
    {"EightArguments",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-y1", "-x2", "-x3", "-x4", "-x5"},
     1,
     5,
     1},
    {"IntegerTextAfterDigits",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-y 1", "-x12px"},
     1,
     12,
     1},
    // A "--" or lone "-" that ends the words ends the options and leaves nothing unread.
    {"FinalDoubleDash", Effect::kPlain, {"e.pfd", "out.tab", "-f2", "-y1", "--"}, 1, 320, 1},
    {"FinalDashSlash", Effect::kPlain, {"e.pfd", "out.tab", "-f2", "-y1", "-/"}, 1, 320, 1},
    {"FinalLoneDash", Effect::kPlain, {"e.pfd", "out.tab", "-f2", "-y1", "-"}, 1, 320, 1},
    // A table file whose name begins with "-" is named with its folder.
    {"OutputNamedWithItsFolder",
     Effect::kPlain,
     {"e.pfd", "./-x640", "-f2", "-y1"},
     1,
     320,
     1,
     12,
     "-x640"},
    {"MapPointNotComparedWithoutMapMode",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-X2147483647", "-Y2147483647"},
     0,
     320,
     204},
    {"MapPointTextReadsZero",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-o4", "-Xabc", "-Y", "abc"},
     0,
     320,
     204},
    {"MapPointAtLastDosCell",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-o4", "-X319", "-Y203"},
     0,
     320,
     204},
    {"MapPointAtLastWinampCell",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f3", "-o4", "-X639", "-Y479"},
     2,
     640,
     480},
    {"MapPointAtLastLinuxMacCell",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-f2", "-x10", "-y5", "-o4", "-X9", "-Y4"},
     1,
     10,
     5},
    {"EveryOverride",
     Effect::kPlain,
     {"e.pfd", "out.tab", "-i3", "-t21.1973", "-s1", "-o2"},
     0,
     320,
     204},
    {"AccuracyOverrideMendsFileAccuracy",
     Effect::kAccuracy7,
     {"e.pfd", "out.tab", "-i2"},
     0,
     320,
     204},
    {"AdaptiveAccuracyFromFile", Effect::kAccuracy3, {"e.pfd", "out.tab"}, 0, 320, 204},
    {"FileEndingAfterSteps", Effect::kEndsAfterSteps, {"e.pfd", "out.tab"}, 0, 320, 204},
    {"BadKindWithoutRecords", Effect::kBadKindEmptyList, {"e.pfd", "out.tab"}, 0, 320, 204},
};

int32_t CellBytes(const SuccessCase& c) {
  if (c.format == 0) return 2;
  if (c.format == 2) return 4;
  // Linux/Mac cells widen with the number of cells: 65535 by 1 still takes 2 bytes a cell, while
  // 256 by 256 is 65536 cells and takes 4. The product is formed in 64 bits because two sides of
  // 65535 would overflow an int32_t.
  return int64_t{c.width} * c.height <= 65535 ? 2 : 4;
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SuccessCase& c, std::ostream* os) { *os << c.name; }

class SuccessTest : public FrontEndTest, public testing::WithParamInterface<SuccessCase> {};

TEST_P(SuccessTest, WritesTheTableOfTheChosenLayout) {
  const SuccessCase& c = GetParam();
  Prepare(c.effect);
  FolderContents expectedFolder = SnapshotFolder(dir.path());
  const ProgramRun run = Run(c.args);
  EXPECT_EQ(run.exitCode, 0);
  // Progress follows the rows actually compiled, so a DOS run with -y7 must still report 204 rows.
  EXPECT_EQ(run.out, BannerText() + ProgressText(c.height));
  EXPECT_EQ(run.err, "");

  const std::string table = ReadFileBytes(dir.File(c.target));
  // The Linux/Mac header is 4 bytes of tag, 40 bytes of name and two 2-byte sides, 48 in all. The
  // other two layouts start with their first cell.
  const std::size_t header = c.format == 1 ? 48 : 0;
  const std::size_t cells = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
  // This must stop the test on a mismatch, since the header and cell reads below rely on the size.
  // For -f2 -x3 -y2 it is 48 + 6 * 2 = 60 bytes; for the default DOS table it is 320 * 204 * 2 =
  // 130560.
  ASSERT_EQ(table.size(), header + cells * static_cast<std::size_t>(CellBytes(c)));
  if (c.format == 1) {
    EXPECT_EQ(table.substr(0, 4), "HDKB");
    // The name field holds the effect file's name as it was given, 5 characters here, filled up
    // with 35 zero bytes to 40.
    EXPECT_EQ(table.substr(4, 40), std::string("e.pfd") + std::string(35, '\0'));
    EXPECT_EQ(ReadU16(table, 44), static_cast<uint32_t>(c.width));
    EXPECT_EQ(ReadU16(table, 46), static_cast<uint32_t>(c.height));
  }
  if (c.format == 2) {
    std::size_t wrongBlend = 0;
    // A Winamp cell keeps the blend in its top 8 bits. The shift binds tighter than the
    // comparison, so each cell that differs adds 1; counting them gives one failure at most
    // instead of one for each of the 307200 cells.
    for (std::size_t k = 0; k < cells; ++k)
      wrongBlend += ReadU32(table, 4 * k) >> 24 != uint32_t(c.blend);
    EXPECT_EQ(wrongBlend, 0u) << "cells whose top byte is not " << c.blend;
  }
  // The table's own bytes go into the expected snapshot, so the comparison below says nothing
  // about the cells. It shows that the effect file is unchanged and that no temporary file stayed
  // behind.
  expectedFolder[c.target] = table;
  EXPECT_EQ(SnapshotFolder(dir.path()), expectedFolder) << "only the table may be added";
}

INSTANTIATE_TEST_SUITE_P(Runs, SuccessTest, testing::ValuesIn(kSuccessCases),
                         [](const testing::TestParamInfo<SuccessCase>& testCase) {
                           return std::string(testCase.param.name);
                         });

TEST_F(FrontEndTest, AttachedAndSeparateArgumentsGiveTheSameTable) {
  Prepare(Effect::kPlain);
  const ProgramRun attached = Run({"e.pfd", "attached.tab", "-f2", "-x640", "-y3"});
  const ProgramRun separate = Run({"e.pfd", "separate.tab", "-f", "2", "-x", "640", "-y", "3"});
  ASSERT_EQ(attached.exitCode, 0);
  ASSERT_EQ(separate.exitCode, 0);
  const std::string table = ReadFileBytes(dir.File("attached.tab"));
  // 640 by 3 is 1920 cells, few enough for 2-byte cells, hence the last factor.
  ASSERT_EQ(table.size(), 48u + 640 * 3 * 2);
  EXPECT_EQ(ReadU16(table, 44), 640u);
  // The two files can be compared whole although their names differ, because the header records
  // the name of the effect file and not that of the table.
  EXPECT_EQ(ReadFileBytes(dir.File("separate.tab")), table);
}

TEST_F(FrontEndTest, ProgressOfSmallGrids) {
  Prepare(Effect::kPlain);
  // The expected texts are spelled out here instead of coming from ProgressText, so they also pin
  // the rounding. Percentages are cut, not rounded: row 6 of 7 is 85.7 and prints as 85. The
  // closing text has no newline, which is why a failure after progress has to start a new line
  // first.
  struct {
    const char* height;
    std::string progress;
  } const cases[] = {
      {"1", "100% completed\r100% completed. Done!"},
      {"3", "33% completed\r66% completed\r100% completed\r100% completed. Done!"},
      {"7",
       "14% completed\r28% completed\r42% completed\r57% completed\r71% completed\r85% completed\r"
       "100% completed\r100% completed. Done!"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Run({"e.pfd", "out.tab", "-f2", "-x2", std::string("-y") + c.height});
    EXPECT_EQ(run.exitCode, 0) << c.height;
    EXPECT_EQ(run.out, BannerText() + c.progress) << c.height;
  }
}

// A uniform stream of 10 units per time along x over a 64 x 2 grid with 10-unit cells: under
// Euler steps of time 1 the start point moves back one cell per step and keeps its row, so
// each cell names the cell as many columns to its left as steps were taken. Cells that this
// carries past the left edge show the out-of-bounds mode that reached the compiler.
enum class Mode { kWrap, kToBoundary, kStill, kMapToPoint };

struct StreamCase {
  const char* name;
  // The compiler takes one step more than this number, and a value of zero or below counts as
  // zero: 5 gives six steps, while 0 and -3 give one. -s replaces the file's value under the same
  // rule.
  int32_t fileSteps;
  // At most three words fit here. The test already passes five, and the program refuses more than
  // eight.
  Args options;
  // This is the number of steps taken times the time step: -s1 -t2 takes two steps of two cells
  // each, so 4.
  int32_t cellsMoved;
  // The default matches the program's own behaviour when -o is not given.
  Mode mode = Mode::kWrap;
  uint32_t mapCell = 0;  // the cell that -X and -Y name, for kMapToPoint
};

// WrapChosenExplicitly gives -o3 before -o1, so the wrapping it expects has to come from the later
// option and not merely from the default.
const StreamCase kStreamCases[] = {
    {"FileStepsFiveTakeSix", 5, {}, 6},
    {"OverrideThreeTakesFour", 5, {"-s3"}, 4},
    {"OverrideOneTakesTwo", 5, {"-s", "1"}, 2},
    {"FileStepsZeroTakeOne", 0, {}, 1},
    {"FileStepsNegativeTakeOne", -3, {}, 1},
    {"OverrideReplacesNegativeFileSteps", -3, {"-s7"}, 8},
    {"TimeStepOverrideDoublesTheMove", 5, {"-s1", "-t2"}, 4},
    {"WrapChosenExplicitly", 5, {"-o3", "-o1"}, 6},
    {"ToBoundary", 5, {"-o2"}, 6, Mode::kToBoundary},
    {"Still", 5, {"-o3"}, 6, Mode::kStill},
    {"MapToPoint", 5, {"-o4", "-X5", "-Y1"}, 6, Mode::kMapToPoint, 5 + 1 * 64},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

uint32_t ExpectedCell(const StreamCase& c, uint32_t i, uint32_t j) {
  // The subtraction is done in signed numbers so that a start left of the grid comes out negative;
  // in uint32_t it would become a huge column.
  const int32_t column = static_cast<int32_t>(i) - c.cellsMoved;
  if (column >= 0) return static_cast<uint32_t>(column) + j * 64;
  // With six cells moved, column 2 of row 1 starts at column -4. Wrapping gives 60 + 64 = 124, the
  // boundary gives 64, still gives the cell itself, 66, and the map point gives 5 + 64 = 69.
  // Adding 64 once is enough for wrapping because no case moves more than 8 cells.
  switch (c.mode) {
    case Mode::kWrap:
      return static_cast<uint32_t>(column + 64) + j * 64;
    case Mode::kToBoundary:
      return j * 64;
    case Mode::kStill:
      return i + j * 64;
    case Mode::kMapToPoint:
      return c.mapCell;
  }
  return 0;
}

class UniformStreamTest : public FrontEndTest, public testing::WithParamInterface<StreamCase> {};

TEST_P(UniformStreamTest, CellsNameTheCellThatManyStepsUpstream) {
  const StreamCase& c = GetParam();
  EffectRecipe recipe;
  recipe.lists[0].resize(1);
  // A strength of 10 over the time step of 1 set below carries a point 10 units, which is exactly
  // one cell. Changing either value here means recomputing `cellsMoved` in the table.
  recipe.lists[0][0].strength = 10.0;
  recipe.timeStep = 1.0;
  recipe.steps = c.fileSteps;
  // This is the stored code, the same one that -i1 would set.
  recipe.accuracy = 0;  // Euler
  dir.Write("e.pfd", BuildEffectBytes(recipe));
  Args args{"e.pfd", "out.tab", "-f2", "-x64", "-y2"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const ProgramRun run = Run(args);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string table = ReadFileBytes(dir.File("out.tab"));
  ASSERT_EQ(table.size(), 48u + 2 * 64 * 2);
  for (uint32_t j = 0; j < 2; ++j) {
    for (uint32_t i = 0; i < 64; ++i) {
      // Cells are stored row by row, two bytes each, after the 48-byte header. Column 2 of row 1
      // is cell 66, at byte 48 + 132 = 180.
      EXPECT_EQ(ReadU16(table, 48 + 2 * (j * 64 + i)), ExpectedCell(c, i, j))
          << "column " << i << " row " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, UniformStreamTest, testing::ValuesIn(kStreamCases),
                         [](const testing::TestParamInfo<StreamCase>& testCase) {
                           return std::string(testCase.param.name);
                         });

// Information mode: only the effect file is given; its four texts are printed without banner.
struct InformationCase {
  const char* name;
  std::string bytes;
  std::string out;
};

// The texts are given in the order in which the sections are printed: author, description,
// settings, extra info.
EffectRecipe WithTexts(const char* a, const char* b, const char* c, const char* d) {
  EffectRecipe recipe;
  recipe.texts = {a, b, c, d};
  return recipe;
}

// An empty text still prints its header and the two newlines, so a section is present in the
// output even when the file has nothing for it.
const std::string kEmptySections = kAuthorHeader + "\n\n" + kDescriptionHeader + "\n\n" +
                                   kSettingsHeader + "\n\n" + kExtraInfoHeader + "\n\n";

std::vector<InformationCase> InformationCases() {
  EffectRecipe version2 = WithTexts("A", "B", "C", "D");
  // The texts are present in the bytes, yet the expected output is empty: an effect of another
  // version shows none of its texts.
  version2.version = 2;
  // A one-letter text takes 6 bytes after the 153 bytes that end with `steps`. The third-text case
  // therefore keeps 153 + 6 + 6 + 5 = 170 bytes, one short of the whole third text. The two texts
  // before the cut are still printed, and the cut one comes out empty, not as a partial text.
  const std::string full = BuildEffectBytes(WithTexts("A", "B", "C", "D"));
  return {
      {"FourTexts", full,
       kAuthorHeader + "A\n\n" + kDescriptionHeader + "B\n\n" + kSettingsHeader + "C\n\n" +
           kExtraInfoHeader + "D\n\n"},
      {"MultiLineText", BuildEffectBytes(WithTexts("line 1\nline 2", "", "", "x")),
       kAuthorHeader + "line 1\nline 2\n\n" + kDescriptionHeader + "\n\n" + kSettingsHeader +
           "\n\n" + kExtraInfoHeader + "x\n\n"},
      {"EmptyTexts", BuildEffectBytes(EffectRecipe()), kEmptySections},
      {"NoTextSections", BuildEffectBytes(EffectRecipe()).substr(0, 153), kEmptySections},
      {"CutInsideThirdText", full.substr(0, 153 + 6 + 6 + 4 + 1),
       kAuthorHeader + "A\n\n" + kDescriptionHeader + "B\n\n" + kSettingsHeader + "\n\n" +
           kExtraInfoHeader + "\n\n"},
      {"VersionTwo", BuildEffectBytes(version2), kEmptySections},
      {"CutBeforeSteps", full.substr(0, 151), kEmptySections},
  };
}

TEST_F(FrontEndTest, InformationModePrintsTheFourSections) {
  for (const InformationCase& c : InformationCases()) {
    SCOPED_TRACE(c.name);
    // Each pass overwrites the effect file of the one before, so all cases share a folder. The
    // checks below are EXPECTs, which lets the remaining cases run after one fails.
    dir.Write("e.pfd", c.bytes);
    const ProgramRun run = Run({"e.pfd"});
    // Code 3 is expected even for the cut and wrong-version files: information mode returns it
    // once the file can be read, and the completeness check that gives code 16 belongs to
    // compiling.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
