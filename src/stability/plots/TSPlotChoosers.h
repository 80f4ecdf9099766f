// What the stability window's plot designer page offers beside the designer: the device
// types, the result fields of a type (by caption, sorted) and its default field, which add
// buttons a choice of objects and fields enables, and the adding itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TKyObject;
class TKyObjectClass;
class TKyPlotRelatedObject;
class TKyTSPlotList;
class TKyVertAxisGroup;
class TPowerSystem;

// Area, bus, branch, DC line, generator, load, zone: the chooser's order.
const std::vector<const TKyObjectClass*>& TSPlotDeviceTypes();

struct TTSPlotChooserField {
  std::uint16_t Field = 0;
  std::string Caption;
};
// The result fields the result selection of the type offers, each by its caption, sorted by
// caption; the type's default result field in DefaultField (0 for a type without selection).
std::vector<TTSPlotChooserField> TSPlotChooserFields(const TKyObjectClass& cls, std::uint16_t& defaultField);
// The first field id from 0 to 3335 whose caption equals the text, both trimmed and compared
// without regard to case; 0 when none.
std::uint16_t TSFieldFromCaption(const std::string& caption);

// "Add >>", "Add >> Group Fields", "Add >> Group Objects" for a objects and f fields (f only
// counts with a > 0), as far as the designer accepts single and grouped additions.
struct TTSAddToPlotButtons {
  bool Add = false;
  bool GroupFields = false;
  bool GroupObjects = false;
};
TTSAddToPlotButtons TSAddToPlotButtons(int objects, int fields, bool acceptsSingle, bool acceptsGrouped);

// Adds the fields of the objects: mode 2 a new plot with an axis group per object, mode 1
// one per field, mode 0 into the current object's axis group when it has one (a series of
// each object and field the list takes and the group lacks), else a new plot with one axis
// group. Fields the list does not take for the first object are left out. The axis group
// that took the series (or the new plot's first), null when nothing was added.
TKyVertAxisGroup* TSAddToPlot(TKyTSPlotList& list, TKyPlotRelatedObject* current, const std::vector<TKyObject*>& objects,
                              const std::vector<std::uint16_t>& fields, int mode);

// "Save Plot Definitions to Auxiliary File": the case's stability plot definitions written
// to the file (".aux" put on a name without extension; an existing file asks to be
// overwritten or appended to). The name written in FileNameWritten; false with the reason,
// or with an empty reason when the user cancelled.
bool SaveTSPlotDefinitionsAux(const std::string& fileName, TPowerSystem& ps, std::string& errorText,
                              std::string& fileNameWritten);

}  // namespace ky
