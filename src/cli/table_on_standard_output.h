#pragma once

// A run whose output path names the file on standard output (a pipe, a terminal, a socket or a
// file the shell opened): the table keeps descriptor 1's open file to itself, and every message
// of the run (banner, progress, failures) goes to standard error instead.
class TableOnStandardOutput {
 public:
  // Diverts the messages when `path` (null for none) names the file on descriptor 1.
  explicit TableOnStandardOutput(const char* path);
  ~TableOnStandardOutput();
  TableOnStandardOutput(const TableOnStandardOutput&) = delete;
  TableOnStandardOutput& operator=(const TableOnStandardOutput&) = delete;

  // The descriptor of standard output's file for the table, handed over to the caller; -1 when
  // the messages were not diverted.
  int TakeDescriptor();

 private:
  int table_ = -1;
};
