#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "design/effect_file.h"
#include "effect_json/json_values.h"

// The effect being designed, shared by every request: its JSON form, a revision number that
// grows with every accepted change, and the file it came from. A change or a save names the
// revision it was based on and is refused as stale when that is not the current one (another
// tab changed the effect) or when the file changed on disk since it was read or last saved.
// All operations are safe to call from several threads at once.
class DesignSession {
 public:
  struct Snapshot {
    uint64_t revision = 0;
    // The revision whose effect the file holds; 0 while the file does not hold this session's
    // effect (a new file not saved yet, or one changed on disk since).
    uint64_t savedRevision = 0;
    EffectJson effect;
  };

  enum class Outcome { kDone, kStale, kInvalid, kFailed };

  explicit DesignSession(EffectFile file);

  // Reads the file, or starts a new effect when it does not exist; on failure the message says
  // what is wrong with the file. Call once, before serving.
  Status Open();

  Snapshot Current() const;
  // How many changes were accepted since the effect was read, saved or reloaded: what quitting
  // now would lose.
  uint64_t UnsavedChanges() const;
  const EffectFile& file() const { return file_; }

  // Replaces the effect by `effect` when `basedOn` is the current revision and the effect is
  // valid; the stored effect is its normal form (DocumentJson). kStale and kInvalid change
  // nothing and leave the reason in `error` (kInvalid: "<key path>: <problem>").
  Outcome Replace(uint64_t basedOn, const EffectJson& effect, Snapshot& result, std::string& error);
  // Writes the current effect to the file when `basedOn` is current and the file is as this
  // session last read or wrote it. kStale and kFailed leave the file as it was.
  Outcome Save(uint64_t basedOn, Snapshot& result, std::string& error);
  // Takes the file's content as a new revision when the file changed on disk since it was read
  // or saved; otherwise keeps the current effect. kFailed (the file is unreadable) changes nothing.
  Outcome Reload(Snapshot& result, std::string& error);

 private:
  EffectFile file_;
  mutable std::mutex mutex_;
  Snapshot current_;
  FileStamp stamp_;
  uint64_t unsaved_ = 0;
};
