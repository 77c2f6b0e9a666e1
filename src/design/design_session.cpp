/*
 * Holds one effect in memory and guards it with optimistic revision numbers: a caller passes the
 * revision its work is based on, and a mismatch yields kStale plus the current snapshot. A
 * separate file stamp detects changes on disk, so Save refuses to overwrite them until Reload
 * takes them in. Open runs first, and one mutex covers the shared state.
 */
#include "design/design_session.h"

#include "document/effect_document.h"
#include "effect_json/effect_json.h"

namespace {

std::string StaleMessage(uint64_t basedOn, uint64_t current) {
  return "the effect changed since revision " + std::to_string(basedOn) + "; it is now at " +
         std::to_string(current);
}

}  // namespace

DesignSession::DesignSession(EffectFile file) : file_(std::move(file)) {}

Status DesignSession::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stamping before reading means a write landing in between shows up later as a mismatch instead
  // of passing unnoticed.
  stamp_ = file_.Stamp();
  current_.revision = 1;
  if (!stamp_.exists) {
    EffectDocument fresh;
    current_.effect = DocumentJson(fresh);
    // Zero marks an effect that has no file yet, since live revisions start at 1.
    current_.savedRevision = 0;
    return Status::Ok();
  }
  current_.savedRevision = 1;
  return file_.Read(current_.effect);
}

DesignSession::Snapshot DesignSession::Current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

uint64_t DesignSession::UnsavedChanges() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unsaved_;
}

DesignSession::Outcome DesignSession::Replace(uint64_t basedOn, const EffectJson& effect,
                                              Snapshot& result, std::string& error) {
  EffectDocument document;
  const Status built = EffectFromJson(effect, document);
  if (!built.ok()) {
    error = built.message();
    return Outcome::kInvalid;
  }
  // Conversion through the document normalizes the JSON and needs no shared state, so it runs
  // before locking.
  EffectJson normal = DocumentJson(document);
  std::lock_guard<std::mutex> lock(mutex_);
  if (basedOn != current_.revision) {
    error = StaleMessage(basedOn, current_.revision);
    result = current_;
    return Outcome::kStale;
  }
  current_.effect = std::move(normal);
  // After Open, Replace(1) moves to revision 2; a second Replace(1) is then stale.
  ++current_.revision;
  ++unsaved_;
  result = current_;
  return Outcome::kDone;
}

DesignSession::Outcome DesignSession::Save(uint64_t basedOn, Snapshot& result, std::string& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  result = current_;
  if (basedOn != current_.revision) {
    error = StaleMessage(basedOn, current_.revision);
    return Outcome::kStale;
  }
  if (!(file_.Stamp() == stamp_)) {
    error = file_.path() + " changed on disk since it was read or saved";
    return Outcome::kStale;
  }
  const Status written = file_.Write(current_.effect);
  if (!written.ok()) {
    error = written.message();
    return Outcome::kFailed;
  }
  // Without a fresh stamp, the next Save would mistake this write for an outside change.
  stamp_ = file_.Stamp();
  current_.savedRevision = current_.revision;
  unsaved_ = 0;
  result = current_;
  return Outcome::kDone;
}

DesignSession::Outcome DesignSession::Reload(Snapshot& result, std::string& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  result = current_;
  const FileStamp now = file_.Stamp();
  if (now == stamp_) return Outcome::kDone;
  if (!now.exists) {
    stamp_ = now;
    // A removed file takes nothing with it: the effect stays, and the next save creates the file.
    current_.savedRevision = 0;
    result = current_;
    return Outcome::kDone;
  }
  // Reading into a local keeps the current effect intact if the read fails.
  EffectJson effect;
  const Status read = file_.Read(effect);
  if (!read.ok()) {
    error = read.message();
    return Outcome::kFailed;
  }
  stamp_ = now;
  current_.effect = std::move(effect);
  // Edits based on the replaced content now become stale.
  ++current_.revision;
  current_.savedRevision = current_.revision;
  unsaved_ = 0;
  result = current_;
  return Outcome::kDone;
}
