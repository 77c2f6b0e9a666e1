#include "design/effect_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/output_file.h"
#include "design/effect_codec.h"
#include "document/effect_document.h"

namespace {

bool EndsWithJson(const std::string& path) {
  const std::string suffix = ".json";
  if (path.size() < suffix.size()) return false;
  return std::equal(
      suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string ReadJsonDocument(const EffectCodec& codec, const std::string& path,
                             EffectDocument& document, DesignJson& asWritten) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return "cannot open " + path + ": " + std::strerror(errno);
  std::ostringstream text;
  text << stream.rdbuf();
  if (stream.bad()) return "cannot read " + path;
  DesignJson json;
  try {
    json = DesignJson::parse(text.str());
  } catch (const DesignJson::exception& error) {
    return std::string("not valid JSON: ") + error.what();
  }
  std::string error = codec.FromJson(json, document);
  if (error.empty()) asWritten = std::move(json);
  return error;
}

std::string ReadEffectDocument(const std::string& path, EffectDocument& document) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return "cannot open " + path + ": " + std::strerror(errno);
  document.Load(stream);
  const bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  if (failed) return "cannot read " + path;
  if (!document.IsComplete()) {
    return "not a complete effect file: " + document.LastLoad().Describe();
  }
  return "";
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
  if (exists != other.exists) return false;
  if (!exists) return true;
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

EffectFile::EffectFile(std::string path) : path_(std::move(path)), json_(EndsWithJson(path_)) {}

FileStamp EffectFile::Stamp() const {
  FileStamp stamp;
  struct stat info;
  if (stat(path_.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified = info.st_mtim;
  return stamp;
}

std::string EffectFile::Read(const EffectCodec& codec, DesignJson& effect,
                             DesignJson& asWritten) const {
  EffectDocument document;
  DesignJson content;
  std::string error = json_ ? ReadJsonDocument(codec, path_, document, content)
                            : ReadEffectDocument(path_, document);
  if (!error.empty()) return error;
  effect = DocumentJson(codec, document);
  asWritten = std::move(content);
  return "";
}

std::string EffectFile::Write(const EffectCodec& codec, const DesignJson& effect,
                              DesignJson& asWritten) const {
  EffectDocument document;
  std::string error = codec.FromJson(effect, document);
  if (!error.empty()) return error;
  OutputFile output;
  if (!output.Open(path_)) return "cannot write " + path_ + ": " + std::strerror(errno);
  bool written = false;
  DesignJson content;
  if (json_) {
    const DesignJson normal = DocumentJson(codec, document);
    content = asWritten.is_object() ? codec.KeepFileForm(asWritten, normal) : normal;
    const std::string text = codec.ToText(content) + "\n";
    written = std::fwrite(text.data(), 1, text.size(), output.stream()) == text.size();
  } else {
    written = document.Save(output.stream());
  }
  // An incomplete write is never committed: the output file then discards its temporary.
  if (!written || !output.Commit()) return "cannot write " + path_;
  asWritten = std::move(content);
  return "";
}

std::string EffectFile::EffectFileName() const {
  return json_ ? path_.substr(0, path_.size() - 5) + ".pfd" : path_;
}
