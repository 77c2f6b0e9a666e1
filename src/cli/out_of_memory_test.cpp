// The built programs under an address-space limit: inputs that hold more than fits in memory end
// with the one-line message and exit code 18, and a text section far larger than the limit,
// whose shown part is short, loads within it.

#include "base/out_of_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/temp_dir.h"

namespace {

constexpr rlim_t kMemoryLimit = 64u << 20;
// pfdtool maps its libraries (Cairo's and theirs; FFmpeg's only for sound and video) at start,
// some 30 MB of address space before main; its limit leaves about 64 MB of room above that.
constexpr rlim_t kPfdtoolMemoryLimit = 96u << 20;
constexpr std::size_t kSourceRecordBytes = 280;
// Where the second element list record (the sources) starts in a file without elements.
constexpr std::size_t kSourceListOffset = 72;
// Where the texts start in a file without elements.
constexpr std::size_t kTextsOffset = 153;

// AddressSanitizer reserves terabytes of address space for its shadow memory, so a limit on the
// address space stops the sanitized programs before they start.
bool AddressSpaceLimitWorks() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

// Writes `head`, then a hole of `gap` zero bytes that takes no disk space, then `tail`.
void WriteSparse(const std::string& path, const std::string& head, uint64_t gap,
                 const std::string& tail) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  const off_t tailAt = static_cast<off_t>(head.size() + gap);
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), tailAt), static_cast<ssize_t>(tail.size()));
  close(fd);
}

ChildOptions Limited(const TempDir& dir, rlim_t limit = kMemoryLimit) {
  ChildOptions options;
  options.cwd = dir.path();
  options.limits = {{RLIMIT_AS, limit}};
  return options;
}

// An effect of `count` sources whose records are all zero bytes: about 330 bytes of memory each.
void WriteManySources(const std::string& path, int32_t count) {
  const std::string empty = BuildEffectBytes(EffectRecipe());
  std::string head =
      empty.substr(0, kSourceListOffset) + ByteBuilder().Int32(count).Int32(1).bytes();
  WriteSparse(path, head, uint64_t{kSourceRecordBytes} * static_cast<uint64_t>(count),
              empty.substr(kSourceListOffset + 8));
}

TEST(OutOfMemory, FlowtabSaysSoAndExitsWith18) {
  if (!AddressSpaceLimitWorks()) GTEST_SKIP() << "an address-space limit stops AddressSanitizer";
  TempDir dir;
  WriteManySources(dir.File("huge.pfd"), 300000);
  dir.Write("out.tab", "the previous table");
  const FolderContents before = SnapshotFolder(dir.path());

  const ProgramRun shown = ChildProcess(FLOWTAB_BINARY, {"huge.pfd"}, Limited(dir)).Wait();
  EXPECT_EQ(shown.exitCode, kNotEnoughMemoryExit);
  EXPECT_EQ(shown.out, "Not enough memory\n");
  EXPECT_EQ(shown.err, "");

  const ProgramRun compiled =
      ChildProcess(FLOWTAB_BINARY, {"huge.pfd", "out.tab"}, Limited(dir)).Wait();
  EXPECT_EQ(compiled.exitCode, kNotEnoughMemoryExit);
  EXPECT_EQ(compiled.out, BannerText() + "Not enough memory\n");
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
}

// A vortex whose streamline circles inside the bounds for ever: the line grows by 64 bytes a
// point up to the effect's limit of 2^31 - 1 points, unless --max-points caps it.
TEST(OutOfMemory, PfdtoolTraceSaysSoAndExitsWith18) {
  if (!AddressSpaceLimitWorks()) GTEST_SKIP() << "an address-space limit stops AddressSanitizer";
  EffectRecipe recipe;
  recipe.integratorKind = 2;
  recipe.maxTracePoints = INT32_MAX;
  ElementRecipe vortex;
  vortex.x = 320.0;
  vortex.y = 240.0;
  vortex.strength = 6000.0;
  recipe.lists[3].push_back(vortex);
  TempDir dir;
  dir.Write("orbit.pfd", BuildEffectBytes(recipe));

  const ProgramRun unbounded = ChildProcess(PFDTOOL_BINARY, {"trace", "orbit.pfd", "420,240"},
                                            Limited(dir, kPfdtoolMemoryLimit))
                                   .Wait();
  EXPECT_EQ(unbounded.exitCode, kNotEnoughMemoryExit);
  EXPECT_EQ(unbounded.out, "");
  EXPECT_EQ(unbounded.err, "pfdtool trace: not enough memory\n");

  const ProgramRun capped =
      ChildProcess(PFDTOOL_BINARY, {"trace", "--max-points", "100000", "orbit.pfd", "420,240"},
                   Limited(dir, kPfdtoolMemoryLimit))
          .Wait();
  EXPECT_EQ(capped.exitCode, 0) << capped.err;
  EXPECT_NE(capped.out.find("\n0,100001,"), std::string::npos) << "the last point of a capped line";
  EXPECT_EQ(capped.out.find("\n0,100002,"), std::string::npos);
}

// Every pfdtool subcommand that holds a lot: the failure is "pfdtool NAME: not enough memory" and
// exit 18, whether memory runs out in an allocation of its own, inside Cairo, in a memory
// stream, or in the JSON library while an earlier failure is being unwound; no output file is
// left behind.
struct PfdtoolMemoryCase {
  const char* name;
  std::vector<std::string> args;
  const char* command;
};

const PfdtoolMemoryCase kPfdtoolMemoryCases[] = {
    {"PreviewCompile",
     {"preview", "e.pfd", "-o", "t.gif", "--layout", "linux", "--size", "4000x3000"},
     "preview"},
    {"PreviewSheet", {"preview", "e.pfd", "-o", "t.png", "--frames", "400"}, "preview"},
    {"PortraitHugeGrid",
     {"portrait", "e.pfd", "-o", "p.png", "--layout", "linux", "--size", "65535x65535"},
     "portrait"},
    {"DumpManySources", {"dump", "many.pfd", "-o", "many.json"}, "dump"},
    {"BuildManySources", {"build", "many.json.in", "-o", "built.pfd"}, "build"},
};

void PrintTo(const PfdtoolMemoryCase& c, std::ostream* os) { *os << c.name; }

class PfdtoolMemoryTest : public testing::TestWithParam<PfdtoolMemoryCase> {};

TEST_P(PfdtoolMemoryTest, SaysSoNamingTheCommandAndExitsWith18) {
  if (!AddressSpaceLimitWorks()) GTEST_SKIP() << "an address-space limit stops AddressSanitizer";
  TempDir dir;
  dir.Write("e.pfd", BuildEffectBytes(EffectRecipe()));
  EffectRecipe many;
  many.lists[1].resize(100000);
  dir.Write("many.pfd", BuildEffectBytes(many));
  std::string json = R"({"elementLists": [{"kind": 0}, {"kind": 1, "items": [)";
  for (int i = 0; i < 200000; ++i) json += (i ? "," : "") + std::string(R"({"strength": 2})");
  dir.Write("many.json.in", json + R"(]}, {"kind": 2}, {"kind": 3}]})");
  const FolderContents before = SnapshotFolder(dir.path());
  const ProgramRun run =
      ChildProcess(PFDTOOL_BINARY, GetParam().args, Limited(dir, kPfdtoolMemoryLimit)).Wait();
  EXPECT_EQ(run.exitCode, kNotEnoughMemoryExit);
  EXPECT_EQ(run.err, std::string("pfdtool ") + GetParam().command + ": not enough memory\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(SnapshotFolder(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, PfdtoolMemoryTest, testing::ValuesIn(kPfdtoolMemoryCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A text section of 4 GiB - 1 bytes whose text is "hello": the bytes after its zero are read
// through, never held, so the effect loads in 64 MB and the sections after it are read too.
TEST(OutOfMemory, HugeTextSectionLoadsWithinTheLimit) {
  if (!AddressSpaceLimitWorks()) GTEST_SKIP() << "an address-space limit stops AddressSanitizer";
  const uint32_t length = 0xFFFFFFFFu;
  const std::string head = BuildEffectBytes(EffectRecipe()).substr(0, kTextsOffset) +
                           ByteBuilder().UInt32(length).Raw("hello").bytes();
  const std::string tail = ByteBuilder()
                               .UInt32(2)
                               .Raw(std::string("B\0", 2))
                               .UInt32(2)
                               .Raw(std::string("C\0", 2))
                               .UInt32(2)
                               .Raw(std::string("D\0", 2))
                               .bytes();
  TempDir dir;
  WriteSparse(dir.File("texts.pfd"), head, length - 5, tail);

  const ProgramRun run = ChildProcess(FLOWTAB_BINARY, {"texts.pfd"}, Limited(dir)).Wait();
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out,
            "--=[Author]=--------------------------------------------------\nhello\n\n"
            "--=[Description]=---------------------------------------------\nB\n\n"
            "--=[Settings]=------------------------------------------------\nC\n\n"
            "--=[Extra Info]=----------------------------------------------\nD\n\n");
}

}  // namespace
