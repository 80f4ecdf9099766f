// EMS network model files through the open dispatcher.
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/ems/EMSModel.h"
#include "foundation/FileStringList.h"

namespace ky {

// Loads a text model from a file, a string or a stream and turns it into case elements. The
// registered reader hands over to ReadEMSModelFile, which fills the line list and passes it to
// ReadEMSModel, where Load must succeed before BuildCase runs. FieldError is tested after
// BuildCase because fields are converted on use, so a garbled number may first show up there.
bool ReadEMSModel(TFileStringList& lines, TPowerSystem& ownerCase, IKyLogSink* log, TEMSReadResult& result) {
  result = TEMSReadResult{};
  ems::TModel model;
  if (!model.Load(lines, log, result.ErrorText)) return false;
  result.Warnings = model.Warnings + model.BuildCase(ownerCase, log);
  if (!model.FieldError.empty()) {
    result.ErrorText = model.FieldError;
    return false;
  }
  return true;
}

bool ReadEMSModelFile(const std::string& fileName, const std::string* text, TPowerSystem& ownerCase,
                      IKyLogSink* log, int& warnings, std::string& errorText) {
  warnings = 0;
  errorText.clear();
  TFileStringList lines;
  if (!lines.LoadFileOrText(fileName, text, errorText)) return false;
  TEMSReadResult result;
  const bool ok = ReadEMSModel(lines, ownerCase, log, result);
  // Copied on failure too: a failed Load leaves the count at 0, a garbled field keeps the warnings
  // counted so far.
  warnings = result.Warnings;
  errorText = result.ErrorText;
  return ok;
}

void RegisterEMSFileTypes() {
  RegisterCaseFileReader({KyFileTypeEMS}, [](const std::string& fileName, TKyStream* stream, std::uint8_t,
                                             TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                                             std::string& errorText) {
    std::string text;
    if (stream && !ReadRestOfStream(*stream, text, errorText)) return false;
    return ReadEMSModelFile(fileName, stream ? &text : nullptr, ownerCase, log, warnings, errorText);
  });
}

}  // namespace ky
