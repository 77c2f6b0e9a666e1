#pragma once

#include <cstddef>
#include <string_view>

// One file of the design page, built into the program (page_assets.cpp is generated from the
// files under page/ at build time, so the page needs nothing from outside when it runs).
struct PageAsset {
  std::string_view name;         // its path under page/, such as "js/main.js"
  std::string_view contentType;  // the media type it is served with
  std::string_view bytes;
};

// The asset called `name`, or null when there is none.
const PageAsset* FindPageAsset(std::string_view name);
