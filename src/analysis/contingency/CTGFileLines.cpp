#include "analysis/contingency/CTGFileLines.h"

#include <fstream>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

bool TCtgFileLines::Load(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  SetLines(std::move(lines));
  return true;
}

namespace {

// The three pieces of the key around the two values.
void LogPieces(std::string_view key, const std::string& first, const std::string& second) {
  const auto piece = [key](const char* n) { return GetLogText("CTGAna", std::string(key) + n); };
  WideString text = piece(":1") + UTF8ToWide(first) + piece(":2");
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
