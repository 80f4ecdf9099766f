// Start-up of the program: it loads its caption file from its own folder and reports
// what it loaded. Without a readable caption file it can show no text and stops.
#include <cstdio>
#include <string>
#include <string_view>

#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"

namespace {

std::string LogText(std::string_view key) { return ky::WideToUTF8(ky::GetLogText("KyMain", key)); }

}  // namespace

int main() {
  std::puts("Korvanto 14");
  const ky::TCaptionFileLoadResult loaded = ky::InitializeCaptionStore();
  std::string reason;
  if (!ky::CheckTranslationFiles(reason) || !loaded.Ok) {
    if (reason.empty()) reason = loaded.Message;
    std::fputs(("Korvantine Tessarine could not be initiated: " + reason + "\n").c_str(), stderr);
    ky::FinalizeCaptionStore();
    return 1;
  }
  const std::string report =
      LogText("KYS_Log_Captionfileversionloaded:1") + ky::CaptionFileSettings().DefaultCaptionFile +
      LogText("KYS_Log_Captionfileversionloaded:2") + std::to_string(loaded.Version) +
      LogText("KYS_Log_Captionfileversionloaded:3") + loaded.Message + "\n" +
      LogText("KYS_Log_Captionsintotal:1") + std::to_string(ky::CaptionStore()->TotalCount());
  std::puts(report.c_str());
  ky::FinalizeCaptionStore();
  return 0;
}
