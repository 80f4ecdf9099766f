// Small helpers of the option classes' .cpp files: refusal texts and the adapters from the
// row setters (64-bit integers, extended reals) to the classes' typed setters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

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

}  // namespace ky::option_rows
