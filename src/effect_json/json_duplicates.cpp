#include "effect_json/json_duplicates.h"

#include <set>
#include <vector>

#include "effect_json/json_values.h"

namespace {

// A SAX pass over text already known to be valid JSON: follows the nested objects and arrays so
// that a key seen twice in one object can be named by its path. (The parser's own callback
// would do, but it rescans each array at every entry's end.)
class DuplicateKeyCheck : public nlohmann::json_sax<EffectJson> {
 public:
  // The path of the duplicate found, once the pass has stopped at it.
  const std::string& duplicate() const { return duplicate_; }

  bool null() override { return EndOfValue(); }
  bool boolean(bool) override { return EndOfValue(); }
  bool number_integer(number_integer_t) override { return EndOfValue(); }
  bool number_unsigned(number_unsigned_t) override { return EndOfValue(); }
  bool number_float(number_float_t, const string_t&) override { return EndOfValue(); }
  bool string(string_t&) override { return EndOfValue(); }
  bool binary(binary_t&) override { return EndOfValue(); }
  bool start_object(std::size_t) override { return Start(false); }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override { return Start(true); }
  bool end_array() override { return End(); }
  bool key(string_t& key) override {
    Frame& frame = frames_.back();
    if (!frame.keys.insert(key).second) {
      duplicate_ = PathTo(key);
      return false;
    }
    frame.key = key;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Frame {
    explicit Frame(bool isArray) : array(isArray) {}
    bool array;
    std::size_t index = 0;  // arrays: the entry being read
    std::string key;        // objects: the key being read
    std::set<std::string> keys;
  };

  bool Start(bool array) {
    frames_.emplace_back(array);
    return true;
  }

  bool End() {
    frames_.pop_back();
    return EndOfValue();
  }

  bool EndOfValue() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }

  // The path of `key` in the innermost object.
  std::string PathTo(const std::string& key) const {
    std::string path;
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
      const Frame& frame = frames_[i];
      if (frame.array) {
        path += '[';
        path += std::to_string(frame.index);
        path += ']';
      } else {
        if (!path.empty()) path += '.';
        path += frame.key;
      }
    }
    if (!path.empty()) path += '.';
    path += key;
    return path;
  }

  std::vector<Frame> frames_;
  std::string duplicate_;
};

}  // namespace

std::string FirstDuplicateKey(const std::string& text) {
  DuplicateKeyCheck check;
  EffectJson::sax_parse(text, &check);
  return check.duplicate();
}
