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

// Positions count from 0.
std::string BusViewCustomItemText(TBusViewPlace place, const TDDAnaTypeList& list, int position);
TDDAnaType BusViewCustomNewEntry(TBusViewPlace place, int position);
TFieldDialogKind BusViewPlaceDialog(TBusViewPlace place);
// The working set's lists stored under the trimmed name; false (nothing saved) for an empty
// name. Saved holds the name of the set saved.
bool SaveBusViewNamedSet(TBusViewFormOptionsList& sets, const TBusViewFormOptions& working, const std::string& name,
                         std::string& saved);

}  // namespace ky
