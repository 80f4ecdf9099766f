// Small helpers of the option classes' .cpp files: refusal texts and the adapters from the
// row setters (64-bit integers, extended reals) to the classes' typed setters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ky::option_rows {

// Writes the refusal text and answers False.
inline bool Refuse(std::string& message, std::string text) {
  message = std::move(text);
  return false;
}

// A row integer as an int; numbers beyond 32 bits are clamped (and so refused by any range
// check narrower than 32 bits).
inline int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

template <class F>
std::function<bool(std::int64_t, std::string&)> IntSetter(F f) {
  return [f](std::int64_t v, std::string& m) { return f(ClampToInt(v), m); };
}

template <class F>
std::function<bool(long double, std::string&)> RealSetter(F f) {
  return [f](long double v, std::string& m) { return f(static_cast<double>(v), m); };
}

// An entry that reads a value from the text as given (none: the text names no value, which
// is kept) and stores it; accepted whatever the store does.
template <class Read, class Store>
std::function<bool(const std::string&, std::string&)> AcceptedEntry(Read read, Store store) {
  return [read, store](const std::string& text, std::string&) {
    if (const auto value = read(text)) store(*value);
    return true;
  };
}

// The refusal of a colour outside 0 to 50331647: the number, " is not within allowed ",
// the colour's name and " color range (0 to 50331647)".
inline std::string ColourRangeRefusal(std::int64_t value, std::string_view name) {
  return std::to_string(value) + " is not within allowed " + std::string(name) +
         " color range (0 to 50331647)";
}

// The refusal of a file name or part of one: "File names cannot contain any of the
// following characters: ", two line breaks, three blanks and the forbidden characters each
// followed by a blank (the dot only when ListDot is set), two line breaks and the closing
// sentence.
inline std::string FileNameRefusal(bool listDot, std::string_view closing) {
  std::string text = "File names cannot contain any of the following characters: \r\n\r\n   ";
  for (char c : std::string_view(listDot ? "\\/:*?.\"<>|" : "\\/:*?\"<>|")) {
    text += c;
    text += ' ';
  }
  text += "\r\n\r\n";
  text += closing;
  return text;
}

}  // namespace ky::option_rows
