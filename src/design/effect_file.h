#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

#include "design/design_json.h"

class EffectCodec;

// What a file looked like at one moment: whether it existed, and its identity, size and
// modification time. Two stamps differ when the file was replaced, written or removed between.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileStamp& other) const;
};

// Whether `text` is an effect's JSON form rather than an effect file: its first byte other than
// JSON white space is '{' (an effect file begins with its version word, 1, as four bytes).
bool LooksLikeJsonText(const std::string& text);

// The one file a design session edits, named when the program starts. It is read by its
// content (LooksLikeJsonText) and saved in the form its name gives: a name ending in ".json"
// (in any case) gets the JSON form, any other an effect file. The session never writes
// anywhere else, and writes through the atomic output file, so a failed save leaves it as it was.
class EffectFile {
 public:
  explicit EffectFile(std::string path);

  const std::string& path() const { return path_; }
  bool IsJson() const { return json_; }
  // The file's stamp now.
  FileStamp Stamp() const;

  // Reads the file into `effect` in the designer's JSON form. Returns "" on success, otherwise
  // what is wrong ("cannot open ...", "not valid JSON: ...", "<key path>: <problem>",
  // "not a complete effect file: ..."). `effect` is then unchanged.
  std::string Read(const EffectCodec& codec, DesignJson& effect) const;
  // Writes `effect` in the file's own format. Returns "" on success or what failed; the file
  // is then left as it was.
  std::string Write(const EffectCodec& codec, const DesignJson& effect) const;

 private:
  std::string path_;
  bool json_;
};
