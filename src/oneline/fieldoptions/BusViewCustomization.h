// The bus view customisation without its widgets: the text of a place's position (the field's
// name, or "(n) Choose..." for an empty one), the field a Modify on an empty position starts
// from, the field dialog of each place, and saving the working set under a name (a set of the
// case with that name in any letter case is overwritten, else a new one joins the list).
#pragma once

#include <string>

#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/fieldoptions/FieldOptionTables.h"

namespace ky {

class TKyGenericDataModel;

// Positions count from 0.
std::string BusViewCustomItemText(TBusViewPlace place, const TDDAnaTypeList& list, int position);
TDDAnaType BusViewCustomNewEntry(TBusViewPlace place, int position);
TFieldDialogKind BusViewPlaceDialog(TBusViewPlace place);
// The working set's lists stored under the trimmed name; false (nothing saved) for an empty
// name. Saved holds the name of the set saved.
bool SaveBusViewNamedSet(TBusViewFormOptionsList& sets, const TBusViewFormOptions& working, const std::string& name,
                         std::string& saved);

// "Save To File": every named set as one DATA section of their type with their SUBDATA
// blocks, the file written safely. False with the reason when it could not be written.
bool SaveBusViewSetsAuxFile(TKyGenericDataModel& model, const std::string& fileName, std::string& errorText);
// The refusal of a file whose sets are garbled: an entry line of their SUBDATA blocks whose
// position is no number within its place, whose field text names no field, or that lacks
// one of the two; named by file, line and field. Empty when the file may be read.
std::string CheckBusViewSetsAuxFile(const std::string& fileName);
// "Load From File": the check, then the file's sets read into the case (only their type);
// false with the reason when refused or not read.
bool LoadBusViewSetsAuxFile(TKyGenericDataModel*& model, const std::string& fileName, std::string& errorText);

}  // namespace ky
