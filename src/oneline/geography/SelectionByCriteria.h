// Selection by criteria: what the select-by-criteria dialog checks and stores into a set
// (area and zone ranges, layers, the voltage range, the chosen display object types), the
// OK rules of the dialog over its list of named sets, the selection the set makes on a
// diagram, the objects of a shapefile export, the Selected field of the records the
// selection shows and the report of unused bus numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/IntegerRangeList.h"
#include "objects/SGFieldList.h"

namespace ky {

class TDisplayObjectConditionList;
class TDisplayObjectConditionPS;
class TDOCScreenObjectManager;
class TDOCScreenObjectManagerList;
class TKyGenericDataModel;
class TKyObjectClass;
class TNWin;
class TScreenObject;
class TShapeFileExportDescription;

// The sets of the list (the shapefile export descriptions when Exports, else the
// select-by-criteria sets) as an auxiliary file: the advanced filters they use under a comment
// banner, then one DATA section of the sets with their SUBDATA blocks. Keys are written by the
// present key-identifier choice. Nothing for a list without such sets. False with the reason.
bool WriteCriteriaSetsAux(std::ostream& out, TKyGenericDataModel& model, const TDisplayObjectConditionList& list,
                          bool exports, std::string& errorText);
// Reads every DATA section of an auxiliary file into the model, records created or updated by
// key (the sets by name into their global lists); its SCRIPT sections do not run. False with
// the reason.
bool LoadCriteriaSetsAux(const std::string& fileName, TKyGenericDataModel*& model,
                         std::string& errorText);

// The display object types a set of the window's criteria holds: the drawn types and the
// screen object types of the window's display model, each once.
std::vector<const TKyObjectClass*> CriteriaTypesOfWindow(const TNWin& window);

// The General page of the dialog.
struct TCriteriaDialogValues {
  bool AllAreas = true;
  std::string AreaText;
  bool AllZones = true;
  std::string ZoneText;
  bool LayersRange = false;
  std::vector<std::string> CheckedLayers;
  bool AllVoltages = true;
  double VoltageMax = 9999;
  double VoltageMin = 0;
  bool GroupByType = false;
  bool OnlyTypesOnDisplay = true;
  bool AllExceptCriteria = false;
  bool OnlyVisible = true;
};

// The outcome of a check: the message key of the dialog's caption section ("MulSelctPS")
// and whether the dialog beeps; an empty key passed.
struct TCriteriaCheck {
  std::string MessageKey;
  bool Beep = false;
  bool Passed() const { return MessageKey.empty(); }
};

// Checks the values and the dialog's entries (in this order: areas, zones, layers,
// voltages, a chosen type unless the type check is off) and, when all pass, stores them
// into the set: ranges parsed and merged, the kV range as shown (also with All Voltages),
// the entries' choices copied to the set's entries of the same class. A failed check
// leaves the set as it was.
TCriteriaCheck ApplyCriteriaValues(const TCriteriaDialogValues& values, const TDOCScreenObjectManagerList& entries,
                                   TDisplayObjectConditionPS& set, bool typeCheck);
// The values a set shows.
TCriteriaDialogValues CriteriaValuesOf(const TDisplayObjectConditionPS& set);
// Copies the choices (selected, filter, restriction to fields, the fields) of every entry
// that the other list has for its class.
void CopyCriteriaEntries(const TDOCScreenObjectManagerList& from, TDOCScreenObjectManagerList& to);
// A row of a type with a field choice made current: an entry restricted to fields without
// any field takes every field.
void MakeEntryCurrent(TDOCScreenObjectManager& entry);

// A group of display object types that "Group by Type" shows as one row: its caption key
// (section "MulSelctPS"), the class names of its representative and members, its check
// and filter. Derived* hold what the entries gave when grouping was turned on.
struct TCriteriaTypeGroup {
  std::string KeyName;
  std::string CaptionKey;
  std::string Representative;
  std::vector<std::string> Members;
  bool Checked = false;
  TKyObject* Filter = nullptr;
  bool DerivedChecked = false;
  TKyObject* DerivedFilter = nullptr;
};
// The sixteen groups, in the dialog's order, unchecked and without filter.
std::vector<TCriteriaTypeGroup> CriteriaTypeGroups();
// The group's caption text.
std::u16string CriteriaGroupCaption(const TCriteriaTypeGroup& group);
// The entry of the group's representative, null when the list has none.
TDOCScreenObjectManager* RepresentativeEntry(const TCriteriaTypeGroup& group, const TDOCScreenObjectManagerList& entries);
// Turning grouping on: a group is checked when its representative's entry is selected;
// its filter is the one filter every member entry with a filter shares (none when they
// differ or the representative links to no case records).
void CriteriaEntriesToGroups(const TDOCScreenObjectManagerList& entries, std::vector<TCriteriaTypeGroup>& groups);
// Turning grouping off, and before a save while grouped: the members of a group whose
// check or filter changed since grouping was turned on take the group's check and (when
// they link to case records) its filter, with every field; members of unchanged groups
// and types of no group keep their own choices.
void CriteriaGroupsToEntries(const std::vector<TCriteriaTypeGroup>& groups, TDOCScreenObjectManagerList& entries);
// "Check Only Text Fields": only the types that show text are selected.
void CheckOnlyTextTypes(TDOCScreenObjectManagerList& entries);

// "Use as a filter on presently selected objects": enabled with a selection, checked when
// it holds more than 10 objects.
struct TPresentSelectionBox {
  bool Enabled = false;
  bool Checked = false;
};
TPresentSelectionBox PresentSelectionBoxFor(int selectedCount);

// OK of the dialog in previous-set mode: with a chosen name that set takes the values and
// becomes the working set; the previous set ("Previous ... Used", made when missing) always
// takes them, without the type check, and is the working set when no name was chosen.
// Null with the failed check when a check refused the values.
using TCriteriaSetFactory = std::function<std::unique_ptr<TDisplayObjectConditionPS>(const std::string& name)>;
TDisplayObjectConditionPS* CommitCriteria(TDisplayObjectConditionList& list, const TCriteriaSetFactory& make,
                                          const std::string& previousName, const std::string& chosenName,
                                          const TCriteriaDialogValues& values,
                                          const TDOCScreenObjectManagerList& entries, TCriteriaCheck& check,
                                          bool typeCheck = true);
// The set of the previous-set name in the list, made and appended when missing.
TDisplayObjectConditionPS& PreviousCriteriaSet(TDisplayObjectConditionList& list, const TCriteriaSetFactory& make,
                                               const std::string& previousName);

// The window's new selection: the clickable objects (of the present selection when asked,
// else of all objects) that meet the set. Answers how many were selected.
int SelectObjectsByCriteria(TNWin& window, const TDisplayObjectConditionPS& set, bool onlyPresentSelection);

// The objects a shapefile export writes: every object (of the selection when asked),
// members of group objects included, that is no group object itself and meets the set, in
// collection order.
std::vector<TScreenObject*> CollectShapefileExportObjects(TNWin& window, const TDisplayObjectConditionPS& set,
                                                          bool onlyPresentSelection);
// The attribute fields of the export: those of the first selected entry (its fields when
// restricted, else every field its linked case class offers; none without such a class).
TSGFieldList ShapefileExportFields(const TShapeFileExportDescription& set);

// The records the selected objects show get Selected = Value; with ClearFirst every record
// of their classes in the model gets NO before. Answers how many records were set.
int SetSelectedFieldFromSelection(TKyGenericDataModel& model, TNWin& window, bool value, bool clearFirst);

// Installs the diagrams' "Set Selected Field to YES" (in Edit mode: asked whether every
// record of the classes gets NO first, No in automation; then the selection's records get
// YES). Later calls do nothing.
void RegisterSelectionCommands();

// The numbers of the range text that no bus uses; false when the text is not a range text.
bool UnusedBusNumbers(const std::string& rangeText, const std::vector<std::int32_t>& busNumbers,
                      TIntegerRangeList& unused);
// The report file's text: the heading lines around the range as typed, then one line per
// remaining range.
std::string UnusedBusNumbersReport(const std::string& typedRange, const TIntegerRangeList& unused);

}  // namespace ky
