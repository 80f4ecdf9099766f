// Reads caption sources (the text format described in resources/captions/README.md) and
// writes the binary caption file of the current version.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ky::captionc {

struct TSourceEntry {
  std::string Section;
  std::string Key;
  std::vector<std::string> Texts;  // UTF-8, as many as the entry gives
  std::string Origin;              // "file:line", for messages
};

class TCaptionCompiler {
 public:
  // The blocks in the order of the caption file.
  static constexpr int kBlockCount = 9;

  // Adds the entries of one source text; false with the errors appended to Errors.
  bool AddSource(const std::string& text, const std::string& fileName);
  bool AddSourceFile(const std::string& fileName);
  // Writes the caption file (version 7, English texts only); false with an error text.
  bool Write(const std::string& fileName, std::string& error) const;

  int EntryCount() const;
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  bool Error(const std::string& origin, const std::string& message);

  std::array<std::vector<TSourceEntry>, kBlockCount> blocks_;
  std::array<std::map<std::string, std::string>, kBlockCount> seen_;  // key -> origin
  std::vector<std::string> errors_;
};

}  // namespace ky::captionc
