// IPF card decks through the open and save dispatchers.
#include <sstream>

#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/ipf/IPFFormat.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"

namespace ky {

bool ReadIPFCaseFile(const std::string& fileName, const std::string* text, TPowerSystem& ownerCase,
                     IKyLogSink* log, int& warnings, std::string& errorText) {
  warnings = 0;
  errorText.clear();
  TFileStringList lines;
  if (!lines.LoadFileOrText(fileName, text, errorText)) return false;
  TIPFReadResult result;
  ReadIPFCards(lines, ownerCase, log, result);
  warnings = result.Warnings;
  errorText = result.ErrorText;
  return errorText.empty();
}

bool WriteIPFCaseFile(const std::string& fileName, TPowerSystem& ownerCase, IKyLogSink* log,
                      std::string& errorText) {
  errorText.clear();
  std::ostringstream text;
  if (!WriteIPFCards(text, ownerCase, log, errorText)) return false;
  return WriteFileSafely(fileName, text.str(), errorText);
}

void RegisterIPFFileTypes() {
  RegisterCaseFileReader({KyFileTypeIPF}, [](const std::string& fileName, TKyStream* stream, std::uint8_t,
                                             TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                                             std::string& errorText) {
    std::string text;
    if (stream && !ReadRestOfStream(*stream, text, errorText)) return false;
    return ReadIPFCaseFile(fileName, stream ? &text : nullptr, ownerCase, log, warnings, errorText);
  });
  RegisterCaseFileWriter({KyFileTypeIPF}, [](const std::string& fileName, std::uint8_t, int, TPowerSystem& ownerCase,
                                             IKyLogSink* log, std::string& errorText) {
    return WriteIPFCaseFile(fileName, ownerCase, log, errorText);
  });
}

}  // namespace ky
