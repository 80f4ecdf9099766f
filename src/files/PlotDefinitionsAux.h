// The case information plot definitions of a data model written as auxiliary data: one DATA
// section per level (plots, sub-plots, axis groups, series), which the auxiliary-file loader
// reads back into the model's plot list.
#pragma once

#include <ostream>
#include <string>

namespace ky {

class TKyGenericDataModel;

// The four sections (a level without objects writes nothing). False with the reason.
bool WritePlotDefinitionsAux(std::ostream& out, TKyGenericDataModel& model, std::string& errorText);
// Writes them to the file (".aux" is put on a name without extension; an existing file asks
// to be overwritten or appended to). The name written through FileNameWritten. False with
// the reason, or with an empty reason when the user cancelled.
bool SavePlotDefinitionsAux(const std::string& fileName, TKyGenericDataModel& model, std::string& errorText,
                            std::string* fileNameWritten = nullptr);

}  // namespace ky
