/*
 * Reads and writes the one design file, passing both directions through an EffectDocument so that
 * what is loaded or saved has first been built as an effect. Read picks the parser from the text
 * and hands back two values: the effect's JSON form and, for JSON input, the content as written.
 * The caller keeps that second value and passes it to Write, which merges the edited effect into
 * it. Both methods work on locals and assign the caller's objects only once everything has
 * succeeded.
 */
#include "design/effect_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/binary_reader.h"
#include "base/output_file.h"
#include "base/whole_file.h"
#include "document/effect_document.h"
#include "effect_json/effect_json.h"
#include "effect_json/effect_json_keep.h"
#include "effect_json/effect_source.h"
#include "effect_json/json_text.h"

namespace {

// Only the path's characters are lowercased, so "a.JSON" matches; the size test keeps the iterator
// from starting before the path's beginning.
bool EndsWithJson(const std::string& path) {
  const std::string suffix = ".json";
  if (path.size() < suffix.size()) return false;
  return std::equal(
      suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// "cannot open <path>: <reason>" or "cannot read <path>: <reason>" ("Is a directory", say).
Status NotRead(const std::string& path, const Status& read) {
  if (read.code() == StatusCode::kCannotOpen) {
    return Status::Failure(read.code(), "cannot open " + path + ": " + read.message());
  }
  return Status::Failure(read.code(), "cannot read " + path + ": " + read.message());
}

Status ReadJsonDocument(const std::string& text, EffectDocument& document, EffectJson& asWritten) {
  EffectJson json;
  try {
    json = EffectJson::parse(text);
  } catch (const EffectJson::exception& error) {
    return Status::Failure(StatusCode::kInvalid, std::string("not valid JSON: ") + error.what());
  }
  Status built = EffectFromJson(json, document);
  if (built.ok()) asWritten = std::move(json);
  return built;
}

Status ReadEffectDocument(const std::string& text, EffectDocument& document) {
  BinaryReader reader(text.data(), text.size());
  document.Load(reader);
  // Load's outcome is judged here, by asking the document whether it is complete; LastLoad
  // supplies the reason.
  if (!document.IsComplete()) {
    return Status::Failure(StatusCode::kIncomplete,
                           "not a complete effect file: " + document.LastLoad().Describe());
  }
  return Status::Ok();
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
  if (exists != other.exists) return false;
  // Two absent files are equal whatever the other fields hold.
  if (!exists) return true;
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

EffectFile::EffectFile(std::string path, std::string tmpdir)
    : path_(std::move(path)), tmpdir_(std::move(tmpdir)), json_(EndsWithJson(path_)) {}

FileStamp EffectFile::Stamp() const {
  FileStamp stamp;
  struct stat info;
  // Any stat failure, not only a missing file, yields the stamp of an absent file.
  if (stat(path_.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified = info.st_mtim;
  return stamp;
}

Status EffectFile::Read(EffectJson& effect, EffectJson& asWritten) const {
  EffectDocument document;
  EffectJson content;
  std::string text;
  if (const Status read = ReadWholeFile(path_, text, kMaxEffectInputBytes); !read.ok()) return NotRead(path_, read);
  // The content decides how the file is read, whatever its name says (its name decides only
  // how it is saved).
  const Status loaded = LooksLikeJsonText(text) ? ReadJsonDocument(text, document, content)
                                                : ReadEffectDocument(text, document);
  if (!loaded.ok()) return loaded;
  effect = DocumentJson(document);
  // Still null for an effect file, which makes a later Write to a JSON name use the plain normal
  // form.
  asWritten = std::move(content);
  return Status::Ok();
}

Status EffectFile::Write(const EffectJson& effect, EffectJson& asWritten) const {
  EffectDocument document;
  // Building comes before the output is opened, so an effect that cannot be built never touches
  // the file.
  const Status built = EffectFromJson(effect, document);
  if (!built.ok()) return built;
  OutputFile output(tmpdir_);
  if (!output.Open(path_)) {
    return Status::Failure(StatusCode::kCannotWrite,
                           "cannot write " + path_ + ": " + std::strerror(errno));
  }
  bool written = false;
  EffectJson content;
  if (json_) {
    const EffectJson normal = DocumentJson(document);
    content = asWritten.is_object() ? KeepFileForm(asWritten, normal) : normal;
    const std::string text = JsonText(content) + "\n";
    written = std::fwrite(text.data(), 1, text.size(), output.stream()) == text.size();
  } else {
    written = document.Save(output.stream());
  }
  // An incomplete write is never committed: the output file then discards its temporary.
  if (!written || !output.Commit()) {
    return Status::Failure(StatusCode::kCannotWrite, "cannot write " + path_);
  }
  // Moved only after the commit, so a failed save keeps the form that the next attempt merges
  // into.
  asWritten = std::move(content);
  return Status::Ok();
}

std::string EffectFile::EffectFileName() const {
  // Five is the length of ".json": "wing.JSON" becomes "wing.pfd".
  return json_ ? path_.substr(0, path_.size() - 5) + ".pfd" : path_;
}
