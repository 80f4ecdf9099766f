// IPF card decks through the open and save dispatchers.
#include <memory>
#include <sstream>

#include "case/OPFSystem.h"
#include "files/CaseCopy.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/ipf/IPFFormat.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Takes no line: a trial read is not told.
class TSilentLog final : public IKyLogSink {
 public:
  void AddLine(const WideString&, bool) override {}
  void AddLineEx(const WideString&, std::int32_t, std::int32_t, bool) override {}
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}
};

}  // namespace

// An empty case is read into directly, without a trial, so a deck that fails there can leave
// behind what was read before the error. Warnings alone do not make the read fail.
bool ReadIPFCaseFile(const std::string& fileName, const std::string* text, TPowerSystem& ownerCase,
                     IKyLogSink* log, int& warnings, std::string& errorText) {
  warnings = 0;
  errorText.clear();
  TFileStringList lines;
  if (!lines.LoadFileOrText(fileName, text, errorText)) return false;
  // A deck added to a case is read into a copy first: only a deck that reads to its end
  // changes the case.
  if (ownerCase.BusCount() > 0) {
    std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(ownerCase, &errorText);
    if (!copy) return false;
    // The deck is read again below with the real log, so messages from the trial would otherwise
    // appear twice.
    TSilentLog silent;
    TIPFReadResult trial;
    ReadIPFCards(lines, *copy, &silent, trial);
    // The warnings of the trial are not passed on: after a failed trial the count stays 0 and only
    // the error text tells what happened.
    if (!trial.ErrorText.empty()) {
      errorText = trial.ErrorText;
      return false;
    }
  }
  TIPFReadResult result;
  ReadIPFCards(lines, ownerCase, log, result);
  warnings = result.Warnings;
  errorText = result.ErrorText;
  return errorText.empty();
}

bool WriteIPFCaseFile(const std::string& fileName, TPowerSystem& ownerCase, IKyLogSink* log,
                      std::string& errorText) {
  errorText.clear();
  // The whole deck is built in memory first, so a failure in WriteIPFCards returns before the file
  // is touched.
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
    // With a stream, its remaining content is passed as the text, and an empty one still counts as
    // text given; without a stream the null pointer leaves the file name as the source.
    return ReadIPFCaseFile(fileName, stream ? &text : nullptr, ownerCase, log, warnings, errorText);
  });
  RegisterCaseFileWriter({KyFileTypeIPF}, [](const std::string& fileName, std::uint8_t, int, TPowerSystem& ownerCase,
                                             IKyLogSink* log, std::string& errorText) {
    return WriteIPFCaseFile(fileName, ownerCase, log, errorText);
  });
}

}  // namespace ky
