#include "design/design_session.h"

#include "design/effect_codec.h"
#include "document/effect_document.h"

namespace {

std::string StaleMessage(uint64_t basedOn, uint64_t current) {
  return "the effect changed since revision " + std::to_string(basedOn) + "; it is now at " +
         std::to_string(current);
}

}  // namespace

DesignSession::DesignSession(const EffectCodec& codec, EffectFile file)
    : codec_(codec), file_(std::move(file)) {}

std::string DesignSession::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  stamp_ = file_.Stamp();
  current_.revision = 1;
  if (!stamp_.exists) {
    EffectDocument fresh;
    current_.effect = DocumentJson(codec_, fresh);
    current_.savedRevision = 0;
    return "";
  }
  current_.savedRevision = 1;
  return file_.Read(codec_, current_.effect, asWritten_);
}

DesignSession::Snapshot DesignSession::Current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

DesignSession::Outcome DesignSession::Replace(uint64_t basedOn, const DesignJson& effect,
                                              Snapshot& result, std::string& error) {
  EffectDocument document;
  error = codec_.FromJson(effect, document);
  if (!error.empty()) return Outcome::kInvalid;
  DesignJson normal = DocumentJson(codec_, document);
  std::lock_guard<std::mutex> lock(mutex_);
  if (basedOn != current_.revision) {
    error = StaleMessage(basedOn, current_.revision);
    result = current_;
    return Outcome::kStale;
  }
  current_.effect = std::move(normal);
  ++current_.revision;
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
  error = file_.Write(codec_, current_.effect, asWritten_);
  if (!error.empty()) return Outcome::kFailed;
  stamp_ = file_.Stamp();
  current_.savedRevision = current_.revision;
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
    asWritten_ = DesignJson();
    // A removed file takes nothing with it: the effect stays, and the next save creates the file.
    current_.savedRevision = 0;
    result = current_;
    return Outcome::kDone;
  }
  DesignJson effect;
  DesignJson asWritten;
  error = file_.Read(codec_, effect, asWritten);
  if (!error.empty()) return Outcome::kFailed;
  asWritten_ = std::move(asWritten);
  stamp_ = now;
  current_.effect = std::move(effect);
  ++current_.revision;
  current_.savedRevision = current_.revision;
  result = current_;
  return Outcome::kDone;
}
