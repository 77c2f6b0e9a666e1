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

// The one file a design session edits, named when the program starts. A name ending in ".json"
// (in any case) holds the JSON form; any other holds an effect file. The session never writes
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
  // `asWritten` receives a JSON file's content as its author wrote it (null for an effect file).
  std::string Read(const EffectCodec& codec, DesignJson& effect, DesignJson& asWritten) const;
  // Writes `effect` in the file's own format. A JSON file keeps the form of `asWritten` (its
  // content as last read or written; when null, the keys and order of pfdtool dump), and
  // `asWritten` then holds what was written. Returns "" on success or what failed; the file
  // and `asWritten` are then left as they were.
  std::string Write(const EffectCodec& codec, const DesignJson& effect,
                    DesignJson& asWritten) const;
  // The name flowtab is given for the effect file of this design: NAME.pfd for NAME.json,
  // the path itself for an effect file (a Linux table's header holds it).
  std::string EffectFileName() const;

 private:
  std::string path_;
  bool json_;
};
