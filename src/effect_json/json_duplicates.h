#pragma once

#include <string>

// The path of the first key that one object of the JSON `text` holds twice, in the key-path
// form of the effect's JSON errors ("elementLists[1].items[0].strength"); "" when every object's
// keys differ. `text` must already be known to be valid JSON.
std::string FirstDuplicateKey(const std::string& text);
