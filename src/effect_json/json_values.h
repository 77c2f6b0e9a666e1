#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// A JSON value that keeps its object keys in insertion order, so effects read in file order.
using EffectJson = nlohmann::ordered_json;

// Encodings of single values in an effect's JSON form. A finite double is a JSON number; the
// values JSON lacks are the strings "inf", "-inf", "nan" (the positive quiet NaN), "-nan" (its
// negative twin) and, for any other NaN, "nan:0x" followed by its 16 hex digits of bits.
EffectJson DoubleToJson(double value);
// Reads any JSON number or one of the strings above into `value`, bit for bit as written by
// DoubleToJson; the parsed integer "-0" is -0.0, as "-0.0" is. Returns false, leaving `value`
// unchanged, for anything else.
bool DoubleFromJson(const EffectJson& json, double& value);

// Text bytes as UTF-8: each byte becomes the code point of the same value (U+0000 to U+00FF).
std::string BytesToUtf8(const std::string& bytes);
// The inverse of BytesToUtf8. Returns false at the first code point above U+00FF (given in
// `badCodePoint`) or at malformed UTF-8 (`badCodePoint` 0xFFFFFFFF); `bytes` is then partial.
bool Utf8ToBytes(const std::string& text, std::string& bytes, uint32_t& badCodePoint);
