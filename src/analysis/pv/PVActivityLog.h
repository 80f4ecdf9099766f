// The activity log of a PV study: the lines a run logs are kept in a small buffer and written
// to the log file in batches (whenever the buffer holds more than ten lines, and at the end of
// the run), so that a long run leaves its log on disk as it goes. The file is opened at the
// first write of a run (an existing file is replaced) and closed when the run's log is
// flushed; the next run starts a new file.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace ky {

class TPVActivityLog {
 public:
  // The log file of the PV options: the results file's name without its extension +
  // "_LOG.txt" when the results are saved to a file; empty (no log file) otherwise.
  static std::string FileNameFromOptions();

  // The file the next run writes to (empty: none). Taken when the file is opened.
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  const std::string& FileName() const { return fileName_; }
  // Appends the line; with more than ten lines buffered the buffer is written and emptied
  // (the file stays open).
  void Add(const std::string& line);
  // Writes the buffer, empties it and closes the file.
  void Flush();
  // Empties the buffer (lines that could not be written are dropped).
  void Clear() { buffer_.clear(); }
  const std::vector<std::string>& Buffer() const { return buffer_; }
  bool IsOpen() const { return file_.is_open(); }
  // The file a viewer opens: during a run a copy of the open file with the extension ".TMP"
  // (the open file is left alone); otherwise the log file; empty without a name.
  std::string FileToView();

 private:
  void Write();
  std::string fileName_;
  std::vector<std::string> buffer_;
  std::ofstream file_;
};

}  // namespace ky
