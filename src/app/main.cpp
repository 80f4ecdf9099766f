// Start-up of the program: it loads its caption file from its own folder and reports what it
// loaded, registers its object types, file formats and script commands, and runs the file
// named on the command line before any window exists: an auxiliary file is loaded into a
// new empty case and its SCRIPT sections run (ExitProgram ends the run), any other file is
// opened as a case. The message log goes to the standard output and errors to the standard
// error. The exit status is 0 only when the file was read and every statement succeeded.
// Without a readable caption file it can show no text and stops.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/atc/ATCServices.h"
#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/economics/EconomicsServices.h"
#include "analysis/fault/FaultGrids.h"
#include "analysis/fault/FaultSolver.h"
#include "analysis/pv/PVObjectTypes.h"
#include "analysis/sensitivity/SensitivityServices.h"
#include "case/tools/CrossCompoundIDs.h"
#include "files/AuxFileLoader.h"
#include "formats/CaseFormats.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "grids/ExpressionServices.h"
#include "grids/FilterList.h"
#include "grids/GridDisplayServices.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/SupplementalData.h"
#include "options/ApplicationOptions.h"
#include "script/CommandLineFile.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"

namespace {

std::string LogText(std::string_view key) { return ky::WideToUTF8(ky::GetLogText("KyMain", key)); }

// The message log of the program (5000 lines); every line it takes is also written to the
// standard output.
class TConsoleLog {
 public:
  TConsoleLog() : log_(false) {
    log_.SetMaxLines(5000);
    log_.SetChangedHandler([this](bool) { PrintNewLines(); });
  }
  ky::TCircularListBoxGeneric& Log() { return log_; }

 private:
  void PrintNewLines() {
    const std::int64_t total = log_.TotalAdded();
    const int count = log_.Count();
    std::int64_t first = count - (total - printed_);
    if (first < 0) first = 0;
    for (int i = static_cast<int>(first); i < count; ++i)
      std::puts(("  " + ky::WideToUTF8(log_.Line(i))).c_str());
    std::fflush(stdout);
    printed_ = total;
  }
  ky::TCircularListBoxGeneric log_;
  std::int64_t printed_ = 0;
};

int RunFile(const std::vector<std::string>& arguments) {
  const std::optional<ky::TCommandLineFile> file = ky::AssembleCommandLineFile(arguments);
  if (!file) {
    std::puts("Usage: Korvanto <case or auxiliary file>");
    return 0;
  }
  TConsoleLog console;
  ky::IKyLogSink* previousLog = ky::SetKyLogSink(&console.Log());
  ky::SetScriptMessageLog(&console.Log());
  std::puts(("Running " + file->FileName).c_str());
  std::string errorText;
  const bool ok = ky::RunCommandLineFile(*file, &console.Log(), errorText);
  ky::SetScriptMessageLog(nullptr);
  ky::SetKyLogSink(previousLog);
  ky::FreeModelAt(ky::KyFullCaseSlot);
  if (!ok) {
    std::fputs(("Error: " + errorText + "\n").c_str(), stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
  // The tools' option classes first: the case offers their options as object types; so it
  // does its advanced filters.
  ky::RegisterAllOptionClasses();
  ky::RegisterFilterServices();
  // Cases own their model expressions and criteria from the first case on.
  ky::RegisterExpressionServices();
  ky::RegisterForeignCaseFormats();
  ky::RegisterAuxFileServices();
  // Cases own their custom case information displays; the grid types' layouts are made.
  ky::RegisterGridDisplayServices();
  ky::RegisterSupplementalDataLayouts();
  ky::RegisterScriptCommands();
  // Contingency runs solve and copy cases through the power flow and the files.
  ky::RegisterContingencyEngine();
  // Fault analysis keeps its data in the native case file.
  ky::RegisterFaultAnalysis();
  ky::RegisterFaultGridLayouts();
  // Economic dispatch in the power flow weighs units by their loss penalty factors.
  ky::RegisterSensitivityServices();
  // Unit commitment and market power analysis keep their marks in the native case file.
  ky::RegisterEconomicsServices();
  // The cross-compound ID pairs that cost curves are read with, as the user last left them.
  ky::CrossCompoundIDs().LoadFromSettings(ky::KyRegistry());
  // Contingency violations take their PTDF and OTDF from the transfer factors.
  ky::RegisterTransferCapabilityServices();
  // PV results are object types of the case, read and written by auxiliary files.
  ky::RegisterPVObjectTypes();
  // The program starts in Run mode.
  ky::SetRunMode(true);
  ky::SetAppSubMode(1);
  const int result = RunFile(std::vector<std::string>(argv + 1, argv + argc));
  ky::FinalizeCaptionStore();
  return result;
}
