#include "objects/SubDataLineSource.h"

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

std::vector<std::string> ReadSubDataStatements(TSubDataLineSource& source) {
  std::vector<std::string> lines;
  std::string line;
  while (source.ReadStatement(line)) lines.push_back(line);
  return lines;
}

bool TSubDataLineList::ReadStatement(std::string& line) {
  while (position_ < lines_.size()) {
    const std::string& candidate = lines_[position_++];
    const std::string trimmed = TrimCopy(candidate);
    if (trimmed.empty() || trimmed.rfind("//", 0) == 0) continue;
    line = candidate;
    return true;
  }
  return false;
}

bool IsSubDataEndLine(const std::string& trimmedLine) {
  return UpperTrim(trimmedLine.substr(0, 10)) == "</SUBDATA>";
}

void LogSubDataLineWarning(IKyLogSink* log, const char* key, const std::string& description,
                           const std::string& typeName, const std::string& line) {
  LogSubDataLineWarning(log, "Globals", key, description, typeName, line);
}

void LogSubDataLineWarning(IKyLogSink* log, const char* section, const char* key,
                           const std::string& description, const std::string& typeName,
                           const std::string& line) {
  if (!log) return;
  const std::string k(key);
  WideString text = GetLogText(section, k + ":1");
  text += UTF8ToWide(description);
  text += u' ';
  text += UTF8ToWide(typeName);
  text += GetLogText(section, k + ":2");
  text += UTF8ToWide(line);
  text += GetLogText(section, k + ":3");
  log->AddLine(text, false);
}

}  // namespace ky
