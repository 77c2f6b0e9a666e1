/*
 * Supplies what the command-line tests compare against: the expected banner, usage and progress
 * texts, and a map of a folder's contents. A test can take SnapshotFolder before and after
 * RunFlowtabProgram and compare the two maps. RowsReported works the other way round from
 * RowProgressText, turning printed progress back into a row count, so the two must keep the same
 * line format and rounding.
 */
#include "support/flowtab_cli.h"

#include <filesystem>

#include "support/temp_dir.h"

const char* const kBannerLines[10] = {
    "        ----------------------------------------------------------------\n",
    "             F l o w t a b  A l p h a 2  D O S  C o m p i l e r     \n",
    "                                                                        \n",
    "               T h e  f l o w t a b  d e v e l o p e r s                \n",
    "   Copyright (c) 2026 the flowtab developers. Free to use and share.    \n",
    "                                                                        \n",
    "        Mail: maintainers@flowtab.invalid  bugs@flowtab.invalid         \n",
    "                     Web:  https://flowtab.invalid/                     \n",
    "               Effects:  https://flowtab.invalid/effects/               \n",
    "        ----------------------------------------------------------------\n",
};

std::string BannerText() {
  std::string text;
  for (const char* line : kBannerLines) text += line;
  return text;
}

std::string UsageText() {
  return "Usage      :   flowtab infile.pfd <outfile.tab [options]>\n"
         "               If only infile.pfd is specified, its info is shown. Options:\n\n"
         "-f<1,2,3>  :   Format... *DOS/Cthugha97*, Linux/Macintosh, Cthugha-4-Winamp\n"
         "-b<0-127>  :   Blend to use if Cthugha-4-Winamp format. Default is *12*\n"
         "-x<nnnn>   :   Size in x-direction if Linux/Mac format. Default is *320*\n"
         "-y<nnnn>   :   Size in y-direction if Linux/Mac format. Default is *204*\n"
         "-o<1,2,3,4>:   Out of bounds handling: *wrap*, to boundary, still, map to point\n"
         "-X<nnnn>   :   If option of map to... x-coordinate. Default is *0*\n"
         "-Y<nnnn>   :   If option of map to... y-coordinate. Default is *0*\n"
         "-i<1,2,3>  :   (Override pfd file) Accuracy of movement... Less, Normal, Best\n"
         "-t<n.nnn>  :   (Override pfd file) Time step e.g. -t21.1973\n"
         "-s<nnnn>   :   (Override pfd file) Number of steps/speed e.g. -s6\n";
}

std::string ProgressText(int32_t rows) {
  return RowProgressText(rows, rows) + "100% completed. Done!";
}

// The share is rounded down. With 204 rows, row 1 prints 0% (100 / 204), row 3 prints 1% (300 /
// 204) and row 204 prints 100%. The 64-bit counter keeps 100 * done from overflowing for large row
// counts.
std::string RowProgressText(int32_t rows, int32_t written) {
  std::string text;
  for (int64_t done = 1; done <= written; ++done)
    text += std::to_string(100 * done / rows) + "% completed\r";
  return text;
}

// Grows the expected text one line at a time and compares the whole of it, so a line cut short
// gives -1. With 204 rows, a 0% line followed by another 0% line gives 2.
int32_t RowsReported(const std::string& text, int32_t rows) {
  std::string lines;
  for (int32_t written = 0; written <= rows; ++written) {
    if (text == lines) return written;
    lines += std::to_string(int64_t{100} * (written + 1) / rows) + "% completed\r";
  }
  return -1;
}

FolderContents SnapshotFolder(const std::string& path) {
  namespace fs = std::filesystem;
  FolderContents contents;
  // Entries are examined without following links, so that a link loop is just another link.
  for (auto entry = fs::recursive_directory_iterator(path);
       entry != fs::recursive_directory_iterator(); ++entry) {
    // Purely textual, so a link is listed under its own name and not its target's.
    std::string name = entry->path().lexically_relative(path).string();
    const fs::file_status status = entry->symlink_status();
    if (fs::is_symlink(status)) {
      contents[name] = "<link to " + fs::read_symlink(entry->path()).string() + ">";
    } else if (fs::is_directory(status)) {
      contents[name] = "<folder>";
    } else if (fs::is_regular_file(status)) {
      contents[name] = ReadFileBytes(entry->path().string());
    } else {
      contents[name] = "<other>";
    }
  }
  return contents;
}

ProgramRun RunFlowtabProgram(const std::vector<std::string>& args, const std::string& cwd) {
  return RunProgram(FLOWTAB_BINARY, args, cwd);
}

// The casts stop bytes above 127 from being sign-extended, and at() throws when the number runs
// past the end. Bytes 0x40 0x01 give 0x140, which is 320.
uint32_t ReadU16(const std::string& bytes, std::size_t offset) {
  const uint32_t low = static_cast<unsigned char>(bytes.at(offset));
  const uint32_t high = static_cast<unsigned char>(bytes.at(offset + 1));
  return low | high << 8;
}

// The low half comes first: 78 56 34 12 in hex gives 0x5678 | 0x1234 << 16, or 0x12345678.
uint32_t ReadU32(const std::string& bytes, std::size_t offset) {
  return ReadU16(bytes, offset) | ReadU16(bytes, offset + 2) << 16;
}
