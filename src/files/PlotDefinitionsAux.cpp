/*
 * Writes a model's plot definitions level by level, to a stream or to a named file. The file
 * version settles the name, then passes the stream version as a callback to the shared output
 * routine.
 */
#include "files/PlotDefinitionsAux.h"

#include <filesystem>

#include "files/CustomAuxFileData.h"
#include "objects/KyDataModelHooks.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

bool WritePlotDefinitionsAux(std::ostream& out, TKyGenericDataModel& model, std::string& errorText) {
  IKyPlotList* plots = model.Plots();
  IKyModelRecordServices* services = KyModelRecordServices();
  // Without a plot list or record services there is nothing to write, which counts as success.
  if (!plots || !services) return true;
  TAuxWriteOptions options;
  // Owners come before what they hold: plots first, series last.
  for (TKyPlotRecordKind kind : {TKyPlotRecordKind::Plot, TKyPlotRecordKind::SubPlot,
                                 TKyPlotRecordKind::VertAxisGroup, TKyPlotRecordKind::Series}) {
    const std::vector<TKyObject*> records = plots->Records(kind);
    if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, options, records, nullptr,
                                              services->PlotRecordClass(kind)))
      return false;
  }
  return true;
}

bool SavePlotDefinitionsAux(const std::string& fileName, TKyGenericDataModel& model, std::string& errorText,
                            std::string* fileNameWritten) {
  std::string name = fileName;
  if (!std::filesystem::path(name).has_extension()) name += ".aux";
  // Set before writing, so the caller has the name even when the write fails: "cases" gives
  // "cases.aux", "cases.txt" stays.
  if (fileNameWritten) *fileNameWritten = name;
  return TCustomAuxFileData::WriteAuxFileOutput(
      name, [&model](std::ostream& out, std::string& error) { return WritePlotDefinitionsAux(out, model, error); },
      errorText);
}

}  // namespace ky
