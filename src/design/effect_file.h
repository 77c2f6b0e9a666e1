#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

#include "base/status.h"
#include "effect_json/json_values.h"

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

// The one file a design session edits, named when the program starts. It is read by its
// content (LooksLikeJsonText, effect_json/effect_source.h) and saved in the form its name
// gives: a name ending in ".json" (in any case) gets the JSON form, any other an effect file. The
// session never writes anywhere else, and writes through the atomic output file, so a failed save
// leaves it as it was.
class EffectFile {
 public:
  // `tmpdir`: the folder TMPDIR names, as the front end found it (empty when unset), for a
  // save's temporary that cannot go beside the file.
  EffectFile(std::string path, std::string tmpdir);

  const std::string& path() const { return path_; }
  bool IsJson() const { return json_; }
  // The file's stamp now.
  FileStamp Stamp() const;

  // Reads the file into `effect` in the designer's JSON form (DocumentJson), and a JSON file's
  // content as its author wrote it into `asWritten` (null for an effect file). On failure the
  // message says what is wrong ("cannot open ...", "not valid JSON: ...",
  // "<key path>: <problem>", "not a complete effect file: ..."); both are then unchanged.
  Status Read(EffectJson& effect, EffectJson& asWritten) const;
  // Writes `effect` in the file's own format. A JSON file keeps the form of `asWritten` (its
  // content as last read or written; when null, the keys and order of pfdtool dump), and
  // `asWritten` then holds what was written. On failure (kInvalid for an effect the JSON form
  // refuses, kCannotWrite) the file and `asWritten` are left as they were.
  Status Write(const EffectJson& effect, EffectJson& asWritten) const;
  // The name flowtab is given for the effect file of this design: NAME.pfd for NAME.json,
  // the path itself for an effect file (a Linux table's header holds it).
  std::string EffectFileName() const;

 private:
  std::string path_;
  std::string tmpdir_;
  bool json_;
};
