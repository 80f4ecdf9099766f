// The lines of a contingency exchange file, read one after the other with their numbers, and
// the log lines every reader and writer of such files writes.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TCtgFileLines {
 public:
  // Reads the whole file by the case readers' line rules; false when it cannot be read.
  bool Load(const std::string& fileName);
  // The lines given (tests and readers of text in memory).
  void SetLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    next_ = 0;
  }
  // The next line, null at the end.
  const std::string* Next() {
    if (next_ >= lines_.size()) return nullptr;
    return &lines_[next_++];
  }
  // The 1-based number of the line Next gave last.
  int LineNumber() const { return static_cast<int>(next_); }
  bool AtEnd() const { return next_ >= lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// "Contingency <name> has no valid elements. It will be ignored."
void LogContingencyDropped(const std::string& name);
// The file read (or saved) with the number of contingencies.
void LogContingencyFileOpened(const std::string& fileName, int count);
void LogContingencyFileSaved(const std::string& fileName, int count);

}  // namespace ky
