#include "design/effect_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/binary_reader.h"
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

// The whole file at `path` in `text`; "" or what went wrong.
std::string ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return "cannot open " + path + ": " + std::strerror(errno);
  std::ostringstream content;
  content << stream.rdbuf();
  if (stream.bad()) return "cannot read " + path;
  text = content.str();
  return "";
}

std::string ReadJsonDocument(const EffectCodec& codec, const std::string& text,
                             EffectDocument& document) {
  DesignJson json;
  try {
    json = DesignJson::parse(text);
  } catch (const DesignJson::exception& error) {
    return std::string("not valid JSON: ") + error.what();
  }
  return codec.FromJson(json, document);
}

std::string ReadEffectDocument(const std::string& text, EffectDocument& document) {
  BinaryReader reader(text.data(), text.size());
  document.Load(reader);
  if (!document.IsComplete()) {
    return "not a complete effect file: " + document.LastLoad().Describe();
  }
  return "";
}

}  // namespace

bool LooksLikeJsonText(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r");
  return first != std::string::npos && text[first] == '{';
}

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

std::string EffectFile::Read(const EffectCodec& codec, DesignJson& effect) const {
  EffectDocument document;
  std::string text;
  std::string error = ReadWholeFile(path_, text);
  if (!error.empty()) return error;
  // The content decides how the file is read, whatever its name says (its name decides only
  // how it is saved).
  error = LooksLikeJsonText(text) ? ReadJsonDocument(codec, text, document)
                                  : ReadEffectDocument(text, document);
  if (!error.empty()) return error;
  effect = DocumentJson(codec, document);
  return "";
}

std::string EffectFile::Write(const EffectCodec& codec, const DesignJson& effect) const {
  EffectDocument document;
  std::string error = codec.FromJson(effect, document);
  if (!error.empty()) return error;
  OutputFile output;
  if (!output.Open(path_)) return "cannot write " + path_ + ": " + std::strerror(errno);
  bool written = false;
  if (json_) {
    const std::string text = codec.ToText(DocumentJson(codec, document)) + "\n";
    written = std::fwrite(text.data(), 1, text.size(), output.stream()) == text.size();
  } else {
    written = document.Save(output.stream());
  }
  // An incomplete write is never committed: the output file then discards its temporary.
  if (!written || !output.Commit()) return "cannot write " + path_;
  return "";
}
