#pragma once

#include <ostream>
#include <string>
#include <vector>

// JSON effects that pfdtool build refuses, each with the message that names its key path.
struct JsonErrorCase {
  std::string json;
  const char* message;
};

extern const std::vector<JsonErrorCase> kJsonErrorCases;

// The JSON with its zero bytes spelled out, so that test names stay printable.
void PrintTo(const JsonErrorCase& c, std::ostream* out);
