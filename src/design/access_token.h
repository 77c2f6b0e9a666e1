#pragma once

#include <string>

// A secret for a design server (an entry key or a session secret): 128 bits from the operating
// system's random source, as 32 lower-case hexadecimal digits. Returns "" when the random
// source cannot be read (the server must then not start).
std::string NewAccessToken();

// Compares `given` with `token` in time that depends only on their lengths.
bool TokenMatches(const std::string& given, const std::string& token);
