/*
 * Collects a run's lines and puts them on disk in batches: Add and Flush both go through Write,
 * which opens the file on first use, while FileToView hands out a path without closing the open
 * stream.
 */
#include "analysis/pv/PVActivityLog.h"

#include <filesystem>
#include <system_error>

#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "options/PVOptions.h"

namespace ky {

std::string TPVActivityLog::FileNameFromOptions() { return TPVOptions::PVLogFileName(); }

void TPVActivityLog::Add(const std::string& line) {
  buffer_.push_back(line);
  // The eleventh line triggers the write, and the buffer is emptied even if the file could not be
  // opened, so it stays bounded.
  if (buffer_.size() > 10) {
    Write();
    buffer_.clear();
  }
}

void TPVActivityLog::Flush() {
  Write();
  buffer_.clear();
  if (file_.is_open()) file_.close();
}

void TPVActivityLog::Write() {
  if (!file_.is_open()) {
    if (TrimCopy(fileName_).empty()) return;
    const std::filesystem::path folder = std::filesystem::path(fileName_).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec) &&
        !std::filesystem::create_directories(folder, ec))
      return;
    // Binary mode keeps the "\r\n" written below from being translated again on Windows.
    file_.open(fileName_, std::ios::binary | std::ios::trunc);
    if (!file_.is_open()) return;
  }
  for (const std::string& line : buffer_) file_ << line << "\r\n";
  file_.flush();
}

std::string TPVActivityLog::FileToView() {
  if (TrimCopy(fileName_).empty()) return {};
  if (!file_.is_open()) return fileName_;
  file_.flush();
  std::filesystem::path copy(fileName_);
  copy.replace_extension(".TMP");
  std::error_code ec;
  std::filesystem::copy_file(fileName_, copy, std::filesystem::copy_options::overwrite_existing, ec);
  // A failed copy falls back to the log file itself.
  return ec ? fileName_ : copy.string();
}

}  // namespace ky
