// The PTI files the case grids offer in their local menus: capability curves in the
// generator and capability point grids, subsystem files in the injection group grid.
#include <sstream>
#include <string>

#include "case/PowerSystem.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Connects the capability curve and subsystem files to commands in the case grids. A handler
// receives the grid's data model and a file name, does nothing unless the model is a TPowerSystem,
// and passes the file on to the matching reader or writer. RegisterPTIGridFileCommands binds the
// handlers, which are local to this file, to grid types, and no state is kept between calls.
constexpr const char* kCurveCaption = "PTI Generator Capability Curve GCAP";
constexpr const char* kCurveFilter = "PTI Generator Capability Curve GCAP (*.gcp;*.*)|*.gcp;*.*";

void ShowError(const std::string& text) { KyMessageDlg(UTF8ToWide(text), KyDlgError, KyBtnOK, 0, KyResultOK, true); }

void SaveCurves(TKyGenericDataModel& model, const std::string& fileName) {
  auto* ps = dynamic_cast<TPowerSystem*>(&model);
  if (!ps) return;
  std::ostringstream text;
  std::string error;
  // The whole text is built in memory first, so the target file is touched only once the writer
  // has succeeded. The writer passes back no reason, hence the general message while error is
  // still empty.
  if (!WriteCapabilityCurveFile(text, *ps) || !WriteFileSafely(fileName, text.str(), error))
    ShowError(error.empty() ? "The capability curve file could not be written." : error);
}

void LoadCurves(TKyGenericDataModel& model, const std::string& fileName) {
  auto* ps = dynamic_cast<TPowerSystem*>(&model);
  if (!ps) return;
  TFileStringList lines;
  std::string error;
  if (!lines.LoadFromFile(fileName, &error) || !ReadCapabilityCurveFile(lines, *ps, error)) ShowError("Error reading file");
}

void ImportSubsystems(TKyGenericDataModel& model, const std::string& fileName) {
  auto* ps = dynamic_cast<TPowerSystem*>(&model);
  if (!ps) return;
  std::string error;
  ImportPTISubsystemFile(fileName, *ps, error);
}

}  // namespace

void RegisterPTIGridFileCommands() {
  for (const char* type : {"Gen", "ReactiveCapability"}) {
    // The third field tells the two commands apart: true goes with the saving handler, false with
    // the loading one.
    RegisterGridFileCommand({type, UTF8ToWide(kCurveCaption), true, kCurveFilter, ".gcp", SaveCurves});
    RegisterGridFileCommand({type, UTF8ToWide(kCurveCaption), false, kCurveFilter, ".gcp", LoadCurves});
  }
  RegisterGridFileCommand({"InjectionGroup", u"PTI Subsystem File",
                           false, "Subsystem Files (*.sub)|*.sub|Text File (*.txt)|*.txt|All Files (*.*)|*.*", ".sub",
                           ImportSubsystems});
}

}  // namespace ky
