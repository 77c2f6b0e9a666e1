#pragma once

#include <cstddef>
#include <string>

class EffectDocument;

// Effect files in memory for the fuzz targets: load from bytes as the front end loads an opened
// file, and save into bytes. Both abort on a stream that cannot be made or a save that fails.
void LoadFromBytes(EffectDocument& document, const char* bytes, std::size_t size);
std::string SaveToBytes(const EffectDocument& document);
