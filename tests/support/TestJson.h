// A small JSON reader for the reference files of the shared data: objects, arrays, numbers,
// texts, true, false and null (no error reporting: the files are trusted test data).
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace ky::test {

// TJsonReader walks the text once by recursive descent, and the TJson it returns owns the whole
// tree. Lookups on that tree never fail: a missing key or a value of another kind answers null, an
// empty list, 0.0 or an empty text, so they can be chained unchecked. References from the lookups
// into the tree live only as long as it does.
struct TJson {
  std::variant<std::nullptr_t, bool, double, std::string, std::vector<TJson>, std::map<std::string, TJson>> Value;
  const TJson& operator[](const std::string& key) const {
    // Static, so the returned reference outlives the call; with "a" missing, v["a"]["b"] is null
    // too.
    static const TJson none;
    const auto* object = std::get_if<std::map<std::string, TJson>>(&Value);
    if (!object) return none;
    const auto found = object->find(key);
    return found == object->end() ? none : found->second;
  }
  const std::vector<TJson>& Items() const {
    static const std::vector<TJson> none;
    const auto* array = std::get_if<std::vector<TJson>>(&Value);
    return array ? *array : none;
  }
  double Number() const {
    const auto* n = std::get_if<double>(&Value);
    return n ? *n : 0.0;
  }
  std::string Text() const {
    const auto* t = std::get_if<std::string>(&Value);
    return t ? *t : std::string();
  }
};

class TJsonReader {
 public:
  explicit TJsonReader(std::string text) : text_(std::move(text)) {}
  // Nested values call this again on the same pos_: {"a":[1,2]} takes four calls, for the object,
  // the array and both numbers.
  TJson Read() {
    Blanks();
    TJson v;
    const char c = Peek();
    if (c == '{') {
      ++pos_;
      std::map<std::string, TJson> object;
      Blanks();
      // The size check ends the loop when the text stops before the '}'.
      while (Peek() != '}' && pos_ < text_.size()) {
        const std::string key = String();
        Blanks();
        ++pos_;  // ':'
        object[key] = Read();
        Blanks();
        if (Peek() == ',') ++pos_;
        Blanks();
      }
      ++pos_;
      v.Value = std::move(object);
    } else if (c == '[') {
      ++pos_;
      std::vector<TJson> array;
      Blanks();
      while (Peek() != ']' && pos_ < text_.size()) {
        array.push_back(Read());
        Blanks();
        if (Peek() == ',') ++pos_;
        Blanks();
      }
      ++pos_;
      v.Value = std::move(array);
    } else if (c == '"') {
      v.Value = String();
    } else if (text_.compare(pos_, 4, "true") == 0) {
      pos_ += 4;
      v.Value = true;
    } else if (text_.compare(pos_, 5, "false") == 0) {
      pos_ += 5;
      v.Value = false;
    } else if (text_.compare(pos_, 4, "null") == 0) {
      // Value stays nullptr, so a null reads like a missing key.
      pos_ += 4;
    } else {
      std::size_t used = 0;
      // stod stops at the first character outside the number: "12,3]" gives 12 and used 2, leaving
      // the comma to the array loop. Without a number it throws.
      v.Value = std::stod(text_.substr(pos_, 40), &used);
      pos_ += used;
    }
    return v;
  }

 private:
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void Blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  std::string String() {
    std::string out;
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      // Stepping over the backslash keeps an escaped quote from ending the text.
      if (text_[pos_] == '\\') ++pos_;
      out += text_[pos_++];
    }
    ++pos_;
    return out;
  }
  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace ky::test
