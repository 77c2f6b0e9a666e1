/*
 * Writes a JSON value as indented text by walking it recursively and appending to one shared
 * string. Reals get their own formatting, while other scalars and empty containers go through the
 * library's dump.
 */
#include "effect_json/json_text.h"

#include <charconv>

namespace {

// The shortest text that reads back as `value`, kept recognisable as a real.
std::string RealText(double value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room. to_chars adds no terminator, hence the explicit end.
  char text[40];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  std::string result(text, end);
  // 2000.0 comes out as "2000" and would read back as an integer; it becomes "2000.0".
  if (result.find_first_of(".e") == std::string::npos) result += ".0";
  return result;
}

void Indent(std::string& out, int depth) {
  out.push_back('\n');
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void Emit(const EffectJson& json, int depth, std::string& out) {
  if (json.is_object() && !json.empty()) {
    out.push_back('{');
    const char* separator = "";
    for (const auto& [key, value] : json.items()) {
      out += separator;
      Indent(out, depth + 1);
      // Dumping the key as a JSON string adds its quotes and escapes.
      out += EffectJson(key).dump() + ": ";
      Emit(value, depth + 1, out);
      separator = ",";
    }
    Indent(out, depth);
    out.push_back('}');
  } else if (json.is_array() && !json.empty()) {
    out.push_back('[');
    const char* separator = "";
    for (const auto& value : json) {
      out += separator;
      Indent(out, depth + 1);
      Emit(value, depth + 1, out);
      separator = ",";
    }
    Indent(out, depth);
    out.push_back(']');
  } else if (json.is_number_float()) {
    out += RealText(json.get<double>());
  } else {
    out += json.dump();
  }
}

}  // namespace

std::string JsonText(const EffectJson& json) {
  std::string out;
  Emit(json, 0, out);
  return out;
}
