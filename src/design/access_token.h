#pragma once

#include <string>

// The secret that every request to a design server must carry: 128 bits from the operating
// system's random source, as 32 lower-case hexadecimal digits. Returns "" when the random
// source cannot be read (the server must then not start).
std::string NewAccessToken();

// Compares `given` with `token` in time that depends only on their lengths.
bool TokenMatches(const std::string& given, const std::string& token);
