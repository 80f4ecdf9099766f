/*
 * Lists a diagram window's display objects as grid rows and carries row actions back to the
 * window. DiagramObjects collects the top-level objects, and each grid's SourceRecords filters
 * them and opens groups as GroupMode asks. Deletion goes through the window's selection, so it
 * replaces whatever the user had selected. The grid of all objects can also save its rows, sorted
 * into one section per class.
 */
#include "oneline/io/OnelineObjectGrids.h"

#include <algorithm>

#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "foundation/StringClass.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObject.h"
#include "oneline/SelectionGroup.h"
#include "ui/MessageSink.h"

namespace ky {

TScreenObjectStringGrid::TScreenObjectStringGrid(TKyStringGridCust* layout, const TKyObjectClass& cls, TNWin* window,
                                                 TKyGenericDataModel* model)
    : TKyGenericDataModelStringGrid(75, layout, &cls, window, model), window_(window) {}

void TScreenObjectStringGrid::SetListOptions(bool selectedOnly, std::uint8_t groupMode) {
  // Both options are stored before the refresh, so the rows are built once from a consistent pair.
  SelectedOnly = selectedOnly;
  GroupMode = groupMode;
  RefreshDisplay();
}

std::vector<TScreenObject*> DiagramObjects(const TNWin& window, bool selectedOnly) {
  std::vector<TScreenObject*> objects;
  // The selection is itself a list of screen objects, so one walk serves both cases.
  const TScreenLList& list = selectedOnly ? static_cast<const TScreenLList&>(window.Selection()) : window.Objects();
  list.ForEach([&](TScreenObject* o) { objects.push_back(o); });
  return objects;
}

std::vector<TScreenObject*> TScreenObjectStringGrid::WindowObjects() const {
  // A grid without a window has no rows.
  return window_ ? DiagramObjects(*window_, SelectedOnly) : std::vector<TScreenObject*>{};
}

std::vector<TKyObject*> TScreenObjectStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  const TKyObjectClass* cls = GetRecordClass();
  for (TScreenObject* o : WindowObjects()) {
    // The class must be exactly the grid's own; objects of derived classes are not listed.
    if (&o->Class() == cls && PassesFilters(*o)) records.push_back(o);
    if (GroupMode == KyGroupListGroups) continue;
    // Groups are opened one level deep, and members are filtered on their own, so a group that
    // fails the filters does not hide them. A group of three with two members of the class gives
    // two rows.
    if (auto* group = dynamic_cast<TMultiplePokeObject*>(o))
      for (TScreenObject* member : group->Members())
        if (&member->Class() == cls && PassesFilters(*member)) records.push_back(member);
  }
  return records;
}

bool TScreenObjectStringGrid::DeleteConfirmText(int count) {
  // The count stands between two message parts, so for 3 rows the text is part one, "3", part two.
  const std::u16string text = GetMsgText("LisOneOb", "KYS_Msg_Deleterecords:1") +
                              UTF8ToWide(std::to_string(count)) + GetMsgText("LisOneOb", "KYS_Msg_Deleterecords:2");
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
}

bool TScreenObjectStringGrid::DeleteRecords(std::vector<TKyObject*>& records) {
  if (!window_) return false;
  TGroup& selection = window_->Selection();
  // Without this, objects selected earlier would be deleted together with the rows.
  selection.Clear();
  for (TKyObject* record : records)
    if (auto* object = dynamic_cast<TScreenObject*>(record)) selection.Add(object, true);
  window_->DeleteSelection(true);
  window_->RepaintView();
  return true;
}

// The grid is given the general screen object class, under which rows of many classes appear. That
// is why SourceRecords is replaced: the inherited test for one exact class would drop them.
TAllScreenObjectStringGrid::TAllScreenObjectStringGrid(TKyStringGridCust* layout, TNWin* window,
                                                       TKyGenericDataModel* model)
    : TScreenObjectStringGrid(layout, TScreenObject::StaticClass(), window, model) {
  GroupMode = KyGroupListBoth;
}

void TAllScreenObjectStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  // The order of this list is the order of the columns.
  for (std::uint16_t field : {std::uint16_t{222}, std::uint16_t{223}, std::uint16_t{224}, std::uint16_t{1186},
                              std::uint16_t{1187}, std::uint16_t{1766}, std::uint16_t{227}, std::uint16_t{226},
                              std::uint16_t{225}, std::uint16_t{228}, std::uint16_t{488}})
    layout.AddColumn(field, 0, false, 75, 3, 8);
}

std::vector<TKyObject*> TAllScreenObjectStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  for (TScreenObject* o : WindowObjects()) {
    // Here a group that fails the filters takes its members with it, unlike in the grid of one
    // class.
    if (!PassesFilters(*o)) continue;
    auto* group = dynamic_cast<TMultiplePokeObject*>(o);
    const bool listsMembers = group && group->ListObjectsInGroup;
    // For a group that lists its two members, all passing the filters, mode both gives 3 rows,
    // objects only gives 2 and groups only gives 1. Ungrouped objects, and groups that do not list
    // members, give one row in each mode.
    if (!(listsMembers && GroupMode == KyGroupListObjects)) records.push_back(o);
    if (listsMembers && GroupMode != KyGroupListGroups)
      for (TScreenObject* member : group->Members())
        if (PassesFilters(*member)) records.push_back(member);
  }
  return records;
}

void TAllScreenObjectStringGrid::SaveAsAuxFile() {
  const std::optional<std::string> file =
      PromptForAuxOutputFile(KyDisplayAuxFileFilter, ".axd");
  // No file chosen ends the command without a message.
  if (!file || file->empty()) return;
  std::string error;
  if (!SaveRowsToDisplayAux(*file, error) && !error.empty())
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

bool TAllScreenObjectStringGrid::SaveRowsToDisplayAux(const std::string& fileName, std::string& errorText) {
  TKyGenericDataModel* model = GetDataModel();
  if (!model) {
    errorText = "The grid shows no display.";
    return false;
  }
  std::vector<TKyObject*> rows;
  int top = 1, bottom = RecordCount();
  if (SaveSelectedRecordsOnly) {
    // Record rows run from 1 to RecordCount(), so the selection is cut to that range: rows 0 to 4
    // with 3 records become 1 to 3. With no records, bottom is 0 and the loop does not run.
    top = std::max(Selection().Top, 1);
    bottom = std::min(Selection().Bottom, RecordCount());
  }
  for (int row = top; row <= bottom; ++row)
    if (TKyObject* record = GetRecord(row)) rows.push_back(record);
  TKyClassList classes;
  model->GetDisplayObjectClasses(classes);
  return TCustomAuxFileData::WriteAuxFileOutput(
      fileName,
      [&](std::ostream& out, std::string& error) {
        for (const TKyObjectClass* cls : classes) {
          std::vector<TKyObject*> chosen;
          // Rows keep their grid order within a class; a row whose class the model does not list
          // is not written.
          for (TKyObject* record : rows)
            if (&record->Class() == cls) chosen.push_back(record);
          // A class without rows is skipped, which avoids empty sections.
          if (!chosen.empty() &&
              !TCustomAuxFileData::WriteDataSection(out, *model, error, TAuxWriteOptions{}, chosen, nullptr, *cls))
            return false;
        }
        return true;
      },
      errorText);
}

}  // namespace ky
