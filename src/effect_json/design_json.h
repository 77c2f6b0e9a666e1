#pragma once

#include <nlohmann/json.hpp>

// The JSON values the designer's server reads and writes. Object keys keep their insertion
// order, so an effect reads in file order, as in the JSON form of pfdtool dump and build.
using DesignJson = nlohmann::ordered_json;
