#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"

// Helpers for the tests that run the built flowtab program: its fixed texts, its progress
// output, and a picture of a folder to show what a run created, changed or left behind.

// The ten banner lines, each with its line feed.
extern const char* const kBannerLines[10];
// The whole banner as printed.
std::string BannerText();
// The twelve usage strings as printed.
std::string UsageText();
// What a compilation prints for a grid of `rows` rows: one carriage-return line per row with
// the share of rows done, then the final line without a line break.
std::string ProgressText(int32_t rows);
// The progress lines of the first `written` rows of a grid of `rows` rows, without the final line.
std::string RowProgressText(int32_t rows, int32_t written);
// How many rows `text` reports written when it is exactly the progress lines of the first
// rows of a grid of `rows` rows (without the final line); -1 when it is anything else.
int32_t RowsReported(const std::string& text, int32_t rows);

// Every entry below a folder by its relative path: a file maps to its bytes, a folder to
// "<folder>", a symbolic link to "<link to CONTENT>", anything else to "<other>".
using FolderContents = std::map<std::string, std::string>;
FolderContents SnapshotFolder(const std::string& path);

// Runs the flowtab program with `args` in folder `cwd`.
ProgramRun RunFlowtabProgram(const std::vector<std::string>& args, const std::string& cwd);

// The 16-bit and 32-bit little-endian numbers at `offset` of `bytes`.
uint32_t ReadU16(const std::string& bytes, std::size_t offset);
uint32_t ReadU32(const std::string& bytes, std::size_t offset);
