/*
 * Lists malformed or unacceptable JSON inputs, each paired with the error message expected for it.
 * The rows cover wrong types, unknown and duplicate keys, numbers just outside their range,
 * characters a text cannot hold, and zero bytes. A message normally starts with the path to the
 * offending value, with list positions counted from 0, so several rows put valid entries before
 * the bad one to show that the index is right. PrintTo makes a row readable in test output.
 */
#include "support/json_error_cases.h"

#include <string>

const std::vector<JsonErrorCase> kJsonErrorCases = {
    {"[]", "top level: expected an object"},
    {R"({"colour": 1})", "colour: unknown key"},
    {R"({"traceBounds.minX": 1})", "traceBounds.minX: unknown key"},
    {R"({"timeStep": "fast"})", R"(timeStep: expected a number or one of "inf", "-inf", "nan")"},
    {R"({"timeStep": null})", R"(timeStep: expected a number or one of "inf", "-inf", "nan")"},
    {R"({"traceBounds": 5})", "traceBounds: expected an object"},
    {R"({"traceBounds": {"minX": 0, "minZ": 1}})", "traceBounds.minZ: unknown key"},
    {R"({"lineCount": 2147483648})",
     "lineCount: expected an integer from -2147483648 to 2147483647"},
    {R"({"steps": -2147483649})", "steps: expected an integer from -2147483648 to 2147483647"},
    {R"({"steps": 1.0})", "steps: expected an integer from -2147483648 to 2147483647"},
    {R"({"auxFlag": 256})", "auxFlag: expected an integer from 0 to 255"},
    {R"({"auxFlag": -1})", "auxFlag: expected an integer from 0 to 255"},
    {R"({"author": 7})", "author: expected a string"},
    {R"({"description": "\u0100"})",
     "description: U+0100 is above U+00FF (a text holds bytes 0 to 255)"},
    {R"({"settings": "ok \ud83d\ude00"})",
     "settings: U+1F600 is above U+00FF (a text holds bytes 0 to 255)"},
    {R"({"elementLists": {}})", "elementLists: expected an array"},
    {R"({"elementLists": [{}, {}, {}, {}, {}]})", "elementLists: holds more than 4 entries"},
    {R"({"elementLists": [5]})", "elementLists[0]: expected an object"},
    {R"({"elementLists": [{"kind": 4, "items": [{}]}]})",
     "elementLists[0].kind: kind 4 is outside 0 to 3"},
    {R"({"elementLists": [{}, {"items": [{}], "kind": -1}]})",
     "elementLists[1].kind: kind -1 is outside 0 to 3"},
    {R"({"elementLists": [{"count": 1}]})", "elementLists[0].count: unknown key"},
    {R"({"elementLists": [{"items": {}}]})", "elementLists[0].items: expected an array"},
    {R"({"elementLists": [{}, {}, {"items": [{"modulation": {"useCosin": 1}}]}]})",
     "elementLists[2].items[0].modulation.useCosin: unknown key"},
    {R"({"elementLists": [{}, {"items": [{"angle": 1}]}]})",
     "elementLists[1].items[0].angle: unknown key"},
    {R"({"elementLists": [{"items": [{"angle": 1}, {}]}, {"items": [{}, {}, {"angle": 1}]}]})",
     "elementLists[1].items[2].angle: unknown key"},
    {R"({"elementLists": [{"items": [{}, {"position": {"x": "a"}}]}]})",
     R"(elementLists[0].items[1].position.x: expected a number or one of "inf", "-inf", "nan")"},
    // The switches take true and false as well; other integers do not.
    {R"({"elementLists": [{"items": [{"modulated": "yes"}]}]})",
     "elementLists[0].items[0].modulated: expected an integer from -2147483648 to 2147483647, "
     "or true or false"},
    {R"({"steps": true})", "steps: expected an integer from -2147483648 to 2147483647"},
    {R"({"elementLists": [{"items": [{"modulation": {"powerCentre": [1, 2]}}]}]})",
     "elementLists[0].items[0].modulation.powerCentre: expected an object"},
    // What could not come back from the file, or is ambiguous.
    {R"({"author": "a\u0000b"})",
     "author: U+0000 cannot be stored (the effect file ends a text at its first zero byte)"},
    {R"({"steps": 3, "timeStep": 1, "steps": 4})", "steps: duplicate key"},
    {R"({"traceBounds": {"minX": 0, "minX": 1}})", "traceBounds.minX: duplicate key"},
    {R"({"elementLists": [{}, {"items": [{}, {"strength": 1, "position": {}, "strength": 2}]}]})",
     "elementLists[1].items[1].strength: duplicate key"},
    {std::string("{\"steps\": 3}\0garbage", 20),
     "top level: a zero byte after the JSON value (byte 12)"},
    {std::string("{\"steps\": 3}\n\0", 14),
     "top level: a zero byte after the JSON value (byte 13)"},
    {std::string("{\"steps\": \0 3}", 14), "not valid JSON: a zero byte (byte 10)"},
};

// GoogleTest finds this function by its name and argument type when it prints a case. Zero bytes
// are written as a visible backslash and 0, so the rows that differ in where the zero stands can
// be told apart; other characters pass through unchanged.
void PrintTo(const JsonErrorCase& c, std::ostream* out) {
  for (char ch : c.json) {
    if (ch == '\0') {
      *out << "\\0";
    } else {
      *out << ch;
    }
  }
}
