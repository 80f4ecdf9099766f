// The message log of a run without a window (5000 lines): every line it takes is written at
// once to a stream (the program's standard output), two blanks before it, and handed to the
// observer when one is set.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "ui/CircularListBoxGeneric.h"

namespace ky {

class TKyConsoleLog {
 public:
  explicit TKyConsoleLog(std::FILE* out);
  TKyConsoleLog(const TKyConsoleLog&) = delete;
  TKyConsoleLog& operator=(const TKyConsoleLog&) = delete;
  TCircularListBoxGeneric& Log() { return log_; }
  // Each new line as it is written (without the blanks).
  std::function<void(const std::string& line)> OnLine;

 private:
  void WriteNewLines();
  TCircularListBoxGeneric log_;
  std::FILE* out_;
  std::int64_t written_ = 0;
};

}  // namespace ky
