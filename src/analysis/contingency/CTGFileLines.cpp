/*
 * Loads a contingency file whole into memory and writes the log lines that go with such files.
 * Load replaces the lines and rewinds the reader only after a successful read, so a failure leaves
 * the earlier lines and position in place. The log functions share LogPieces, which joins the
 * numbered caption pieces of one key around the values.
 */
#include "analysis/contingency/CTGFileLines.h"

#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

bool TCtgFileLines::Load(const std::string& fileName) {
  TFileStringList file;
  if (!file.LoadFromFile(fileName)) return false;
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(file.Count()));
  for (std::int32_t i = 0; i < file.Count(); ++i) lines.emplace_back(file.Strings(i));
  SetLines(std::move(lines));
  return true;
}

namespace {

// The three pieces of the key around the two values.
void LogPieces(std::string_view key, const std::string& first, const std::string& second) {
  const auto piece = [key](const char* n) { return GetLogText("CTGAna", std::string(key) + n); };
  WideString text = piece(":1") + UTF8ToWide(first) + piece(":2");
  // An empty second value drops piece 3 as well, so a dropped contingency logs piece 1, its name
  // and piece 2.
  if (!second.empty()) text += UTF8ToWide(second) + piece(":3");
  AddMessageToLog(text, false);
}

}  // namespace

void LogContingencyDropped(const std::string& name) {
  LogPieces("KYS_Log_Contingencyhasnovalidelementsitwillbeignored", TrimCopy(name), "");
}

void LogContingencyFileOpened(const std::string& fileName, int count) {
  LogPieces("KYS_Log_Contingencyfilesuccessfullyopenedwithcontingencies", fileName, std::to_string(count));
}

void LogContingencyFileSaved(const std::string& fileName, int count) {
  LogPieces("KYS_Log_Contingencyfilesuccessfullysavedwithcontingenciesd", fileName, std::to_string(count));
}

}  // namespace ky
