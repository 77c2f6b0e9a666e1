#pragma once

#include <cstdio>

class EffectDocument;

// Information mode's output: the four text sections of `document` (author, description,
// settings, extra information), each under its header line and followed by an empty line,
// written to `out` byte for byte. Prints whatever the document holds, empty texts included.
void PrintInformation(const EffectDocument& document, std::FILE* out);
