/*
 * Makes one forward pass over a JSON text, noting the byte offset where each key and array entry
 * starts, and separately turns such offsets into lines and columns. Open objects and arrays sit on
 * an explicit stack: reading a value at most opens a frame, and the main loop then reads its
 * members and closes it. The text must be valid JSON, since each step relies on the grammar to
 * know what comes next.
 */
#include "effect_json/json_positions.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

namespace {

// U+20AC, for example, falls in the three-byte branch and becomes E2 82 AC.
void AppendUtf8(uint32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Walks valid JSON text, keeping the path of the value being read on an explicit stack.
class KeyLocator {
 public:
  explicit KeyLocator(const std::string& text) : text_(text) {}

  // A scalar at the top level opens no frame, so the loop is skipped and the result is empty. The
  // result is moved out at the end, so a locator serves for one run.
  JsonPositions Run() {
    Value();
    while (!frames_.empty()) {
      Blank();
      const char c = text_[at_];
      // The first member has no comma before it, so a fresh frame needs its own case; a closing
      // bracket here means an empty container.
      if (opened_) {
        opened_ = false;
        if (c == '}' || c == ']') {
          ++at_;
          frames_.pop_back();
        } else {
          StartMember();
        }
      } else if (c == ',') {
        ++at_;
        // Entries are numbered by the commas before them: in [7,8,9] the 9 follows two commas and
        // gets index 2.
        if (frames_.back().array) ++frames_.back().index;
        StartMember();
      } else {  // '}' or ']'
        ++at_;
        frames_.pop_back();
      }
    }
    return std::move(positions_);
  }

 private:
  // One open object or array, with its own path. Only arrays advance `index`, and only objects
  // fill `keys`.
  struct Frame {
    bool array;
    std::string path;
    std::size_t index = 0;
    std::set<std::string> keys;
  };

  void Blank() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // Reads the value at the current place; an object or array opens a frame whose members the
  // main loop then reads.
  void Value() {
    Blank();
    const char c = text_[at_];
    if (c == '{' || c == '[') {
      ++at_;
      frames_.push_back(Frame{c == '[', current_, 0, {}});
      opened_ = true;
    } else if (c == '"') {
      String();
    } else {
      // A number, true, false or null runs up to the next delimiter, or to the end of the text
      // when it is the whole document.
      while (at_ < text_.size() &&
             std::string_view(",]} \t\n\r").find(text_[at_]) == std::string_view::npos) {
        ++at_;
      }
    }
  }

  // The member or entry that begins here: its path is recorded, then its value read.
  void StartMember() {
    Frame& frame = frames_.back();
    Blank();
    const std::size_t start = at_;
    if (frame.array) {
      current_ = frame.path + "[" + std::to_string(frame.index) + "]";
    } else {
      const std::string key = String();
      current_ = frame.path.empty() ? key : frame.path + "." + key;
      // Keys are compared once decoded, within one object only. In {"a":1,"a":2} the second insert
      // fails, and the repeat is listed at offset 7.
      if (!frame.keys.insert(key).second) positions_.duplicates.emplace_back(current_, start);
      Blank();
      ++at_;  // ':'
    }
    // emplace leaves an existing entry alone, which is what keeps the first offset of a repeated
    // key.
    positions_.offsets.emplace(current_, start);
    // Value may push a frame and so move the stack's storage; `frame` must not be used after this
    // call.
    Value();
  }

  unsigned Hex4() {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      // Setting bit 0x20 folds A-F onto a-f, so both cases give 10 to 15.
      value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
  }

  // A string, decoded as the parser decodes it.
  std::string String() {
    std::string out;
    ++at_;  // '"'
    while (text_[at_] != '"') {
      if (text_[at_] != '\\') {
        out += text_[at_++];
        continue;
      }
      ++at_;
      const char escape = text_[at_++];
      switch (escape) {
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t codePoint = Hex4();
          if (codePoint >= 0xD800 && codePoint < 0xDC00 && text_.compare(at_, 2, "\\u") == 0) {
            at_ += 2;
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (Hex4() - 0xDC00);
          }
          AppendUtf8(codePoint, out);
          break;
        }
        default:
          out += escape;  // '"', '\\', '/'
      }
    }
    ++at_;
    return out;
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::vector<Frame> frames_;
  std::string current_;
  bool opened_ = false;  // a frame was just opened and its first member is still to come
  JsonPositions positions_;
};

}  // namespace

std::size_t JsonPositions::OffsetOf(std::string path) const {
  for (;;) {
    auto found = offsets.find(path);
    if (found != offsets.end()) return found->second;
    // Drops the last step of the path: "items[2].strength" is tried next as "items[2]", then as
    // "items".
    const std::size_t cut = path.find_last_of(".[");
    if (cut == std::string::npos || cut == 0) return 0;
    path.resize(cut);
  }
}

JsonPositions LocateJsonKeys(const std::string& text) { return KeyLocator(text).Run(); }

TextPlace PlaceOf(const std::string& text, std::size_t offset) {
  TextPlace place;
  const std::size_t end = std::min(offset, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}
