/*
 * Prints a document's four texts to a C stream, handing them in a fixed order to one helper that
 * frames each with its header.
 */
#include "cli/information.h"

#include <string>

#include "document/effect_document.h"

namespace {

// The header line, the text unchanged (a loaded text holds no zero byte), then "\n\n".
void PrintSection(const char* header, const std::string& text, std::FILE* out) {
  std::fputs(header, out);
  // The size is passed, so an empty text writes nothing here.
  std::fwrite(text.data(), 1, text.size(), out);
  // For "B" the first newline ends its line and the second makes the empty one.
  std::fputs("\n\n", out);
}

}  // namespace

void PrintInformation(const EffectDocument& document, std::FILE* out) {
  PrintSection("--=[Author]=--------------------------------------------------\n", document.author,
               out);
  PrintSection("--=[Description]=---------------------------------------------\n",
               document.description, out);
  PrintSection("--=[Settings]=------------------------------------------------\n",
               document.settings, out);
  PrintSection("--=[Extra Info]=----------------------------------------------\n",
               document.extraInfo, out);
}
