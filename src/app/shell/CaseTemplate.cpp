/*
 * Turns a case's option objects into auxiliary-file text and loads such a file back through the
 * ordinary auxiliary loader. The writer is reached through the save dispatcher, so the
 * registration must run before a save of type 1; applying a template is a direct call.
 */
#include "app/shell/CaseTemplate.h"

#include <array>
#include <sstream>
#include <string_view>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "files/OptionsAux.h"
#include "foundation/SafeFileWrite.h"

namespace ky {

namespace {

// The order here is the order in which the option types are written to the file.
constexpr std::array<std::string_view, 18> kTemplateOptionTypes{
    "Tes_Solution_Options", "Tes_Environment_Options", "Tes_Simulation_Options", "Tes_Misc_Options",
    "Limit_Monitoring_Options", "CaseInfo_Options", "Ctg_Options", "ATC_Options", "OPF_Options",
    "PVCurve_Options", "QVCurve_Options", "Fault_Options", "PTDF_Options", "LODF_Options", "TLR_Options",
    "Scale_Options", "Equiv_Options", "UC_Options"};

bool WriteTemplate(const std::string& fileName, TPowerSystem& ps, std::string& errorText) {
  std::ostringstream text;
  for (std::string_view type : kTemplateOptionTypes) {
    std::string ignored;  // a type this program does not register is left out
    WriteOptionObjectsToAux(text, ps, type, type, ignored);
  }
  // The whole text is built in memory first, so the file is touched only once everything has been
  // collected.
  std::string reason;
  if (WriteFileSafely(fileName, text.str(), reason)) return true;
  errorText = "The template " + fileName + " could not be written.";
  return false;
}

}  // namespace

void RegisterCaseTemplateFiles() {
  // Type 1 is the one type registered here, so the type argument, the number after it and the log
  // sink are not needed.
  RegisterCaseFileWriter({1}, [](const std::string& fileName, std::uint8_t, int, TPowerSystem& ps, IKyLogSink*,
                                 std::string& errorText) { return WriteTemplate(fileName, ps, errorText); });
}

bool ApplyTemplateFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText) {
  TKyGenericDataModel* model = &ps;
  return LoadAuxFile(fileName, model, KyAuxFileKindAux, nullptr, errorText);
}

}  // namespace ky
