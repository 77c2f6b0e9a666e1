#pragma once

#include <ostream>
#include <vector>

// JSON effects that pfdtool build refuses, each with the message that names its key path.
struct JsonErrorCase {
  const char* json;
  const char* message;
};

extern const std::vector<JsonErrorCase> kJsonErrorCases;

inline void PrintTo(const JsonErrorCase& c, std::ostream* out) { *out << c.json; }
