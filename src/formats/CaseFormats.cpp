#include "formats/CaseFormats.h"

#include <mutex>

#include "formats/ems/EMSModel.h"
#include "formats/epc/EPCFormat.h"
#include "formats/ieee/IEEECommonFormat.h"
#include "formats/ipf/IPFFormat.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/KyStream.h"
#include "ui/LogSink.h"

namespace ky {

void RegisterForeignCaseFormats() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterIEEECaseFileTypes();
    RegisterPTIRawFileTypes();
    RegisterPTIGridFileCommands();
    RegisterEPCFileTypes();
    RegisterEPCGridCommand();
    RegisterIPFFileTypes();
    RegisterEMSFileTypes();
  });
}

bool ReadRestOfStream(TKyStream& stream, std::string& text, std::string& errorText) {
  text.resize(static_cast<std::size_t>(stream.Remaining()));
  if (stream.ReadExact(text.data(), text.size())) return true;
  errorText = "The case could not be read from memory.";
  return false;
}

void LogFormatLine(IKyLogSink* log, std::string_view text) {
  if (log)
    log->AddLine(UTF8ToWide(text), true);
  else
    AddMessageToLog(UTF8ToWide(text), true);
}

}  // namespace ky
