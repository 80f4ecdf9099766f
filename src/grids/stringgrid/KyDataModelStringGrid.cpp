/*
 * Fills a grid with the records of one class from a data model and ties its paste, delete,
 * contour, save and load commands to that model. A refresh takes the filtered records from the
 * model, hands them to the base grid, sorts them and updates the display. The model and the record
 * class may each be null, so methods test them before use. Contours live in the layout, from which
 * the cell colours and the colour key are worked out. The free functions at the end work on lists
 * of such grids, for windows whose model is replaced.
 */
#include "grids/stringgrid/KyDataModelStringGrid.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/expressions/ExpressionGrids.h"
#include "grids/stringgrid/GridContainers.h"
#include "grids/stringgrid/GridLifetime.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "objects/BasicObj.h"
#include "objects/ColorKey.h"
#include "objects/ColorMapLookup.h"
#include "objects/KyDataModel.h"
#include "objects/FieldTypeTable.h"
#include "objects/FileTypeTable.h"
#include "options/CaseInfoOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kKyDataModelStringGridSection = "KyDataModelStringGrid";

// Puts the key identifier style back when a save ends.
class TKeyIdentifierScope {
 public:
  TKeyIdentifierScope() : saved_(KeyIdentifierChoice.load()) {}
  // KeyIdentifierChoice is shared beyond this grid, so it must be put back on every way out of a
  // save, early returns and exceptions included.
  ~TKeyIdentifierScope() { KeyIdentifierChoice = saved_; }
  // A copy would restore the same saved value a second time, perhaps over a newer choice.
  TKeyIdentifierScope(const TKeyIdentifierScope&) = delete;
  TKeyIdentifierScope& operator=(const TKeyIdentifierScope&) = delete;

 private:
  int saved_;
};

}  // namespace

TKyGenericDataModelStringGrid::TKyGenericDataModelStringGrid(int defaultColumnWidth, TKyStringGridCust* layout,
                                                             const TKyObjectClass* recordClass, void* ownerData,
                                                             TKyGenericDataModel* model)
    : TKyStringGrid(defaultColumnWidth, layout, ownerData), dataModel_(model), gridRecordClass_(recordClass) {}

int TKyGenericDataModelStringGrid::RequiredAuthorityLevel() const {
  return dataModel_ ? dataModel_->GetMaxAuthorityLevel() : KyNoModelAuthorityLevel;
}

// Builds the columns as primary keys, then secondary keys not yet listed, then commonly used
// fields not yet listed. With primary key A, secondary keys A and B, and common fields B and C,
// the columns are A, B, C.
void TKyGenericDataModelStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // Column 0 carries no field and is added even without a record class. Field columns therefore
  // start at 1, which is why other methods here test for columns below 1.
  layout.AddColumn(0, 0, false, 0, 0, 0);
  if (!gridRecordClass_) return;
  TSGFieldList fields;
  for (const TKyFieldAddress& k : gridRecordClass_->GetPrimaryKeyFields()) fields.AddField(k.FieldType, k.Location);
  for (const TKyFieldAddress& k : gridRecordClass_->GetSecondaryKeyFields())
    if (fields.IndexOfField(k.FieldType, k.Location) < 0) fields.AddField(k.FieldType, k.Location);
  TSGFieldList common;
  gridRecordClass_->GetListOfCommonlyUsedFieldTypes(common);
  // The file format fields stand in only when the class names no commonly used fields.
  if (common.Count() == 0) gridRecordClass_->addFileFormatFields(common);
  for (const TSGFieldTypeBusLoc& f : common)
    if (f.FieldType != 0 && fields.IndexOfField(f.FieldType, f.Location) < 0) fields.AddField(f.FieldType, f.Location);
  for (const TSGFieldTypeBusLoc& f : fields) layout.AddColumn(f.FieldType, f.Location, true, 80, 2, 8);
}

std::vector<TKyObject*> TKyGenericDataModelStringGrid::SourceRecords() {
  if (!dataModel_ || !gridRecordClass_) return {};
  const std::uint8_t kind = AppliesAreaZoneFilter() ? KyFilterKindFilter : KyFilterKindFilterIfGiven;
  std::optional<std::vector<TKyObject*>> list = dataModel_->GetFilteredObjectList(*gridRecordClass_, kind, GetFilter());
  // No list from the model and an empty list both end as a grid without rows.
  return list ? std::move(*list) : std::vector<TKyObject*>();
}

// The records are fetched again only when a reload is due; otherwise just the display is updated.
// Sorting has to follow SetRecords, because the fresh list comes in the model's order. Without a
// model nothing happens, and the initial-load mark stays set.
void TKyGenericDataModelStringGrid::RefreshData() {
  if (!dataModel_) return;
  ClearInitialLoad();
  if (NeedsReload()) {
    SetRecords(SourceRecords());
    ResortRecords();
  }
  UpdateDisplay();
}

void TKyGenericDataModelStringGrid::SetLocalMenuOptions() {
  // The base class sets up the menu first, so that the items switched on below keep the state
  // given here.
  TKyStringGrid::SetLocalMenuOptions();
  TKyMenuItem& m = LocalMenu();
  for (std::string_view key : {"KYS_PMI_AuxiliaryFile", "Auxiliary File (only selected records)...",
                               "KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns", "KYS_PMI_CSVCommadelimited",
                               "KYS_PMI_CSVonlyselectedrecordscolumns", "KYS_PMI_AuxiliaryFileanydata",
                               "KYS_PMI_AuxiliaryFileonlydata"})
    if (TKyMenuItem* item = m.Find(key)) item->Visible = true;
  // Find is shown only when the model can find the record class by its name; DoFind reads this
  // flag again before it runs.
  if (TKyMenuItem* find = m.Find("KYS_PMI_Find"))
    find->Visible = dataModel_ && gridRecordClass_ && dataModel_->FindObjectClass(gridRecordClass_->objectName(), false);
  if (TKyMenuItem* contour = m.Find("KYS_PMI_ContourColumn")) contour->Visible = true;
}

void TKyGenericDataModelStringGrid::DoFind() {
  TKyMenuItem* find = MenuItem("KYS_PMI_Find");
  // The command obeys the state of its menu item, so hiding or disabling the item also stops a
  // call that does not come from the menu.
  if (!find || !find->Visible || !find->Enabled || !dataModel_ || !gridRecordClass_) return;
  // Every record of the kind is offered, also one the grid's filters hide: it is then shown
  // (the advanced filter dropped when the user agrees).
  std::optional<std::vector<TKyObject*>> objects = dataModel_->GetFilteredObjectList(*gridRecordClass_, KyFilterKindAll, nullptr);
  if (!objects || objects->empty()) return;
  TKyObject* chosen = KyGridFrontEnd().ChooseObject(*objects);
  if (!chosen) return;
  // The reload comes before GotoRecord, so that the record has a row by the time the grid moves to
  // it.
  if (MakeRecordVisible(chosen, true)) {
    MarkRecordsChanged();
    RefreshData();
  }
  GotoRecord(chosen);
}

// ---------------------------------------------------------------------------------------
// Paste

TKyObject* TKyGenericDataModelStringGrid::PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                                                         std::string& reason, bool& created, bool& found) {
  // The base result stands when there is no record class, when the pasted columns match no key, or
  // when there is nothing to look up. With null values the call only matches the columns: found
  // and keyKind are set, but the model is not asked for a record.
  TKyObject* result = TKyStringGrid::PasteGetObject(values, keyKind, reason, created, found);
  if (!gridRecordClass_) return result;
  TKyKeyLayout keys;
  found = MatchKeyFields(*gridRecordClass_, PasteFields(), keys);
  if (found) keyKind = keys.LookupKind;
  if (found && values && dataModel_) {
    // Objects are made only when the pasted columns hold every required field.
    std::uint8_t mode = PasteKeyFieldsState == 2 ? KyCreateWithoutAsking : KyCreateNever;
    result = dataModel_->FindOrCreateObject(keys, *values, reason, created, mode);
  }
  // The kind is stored even when no key matched; it then holds what the caller or the base class
  // left in it.
  LastPasteKeyKind = keyKind;
  return result;
}

void TKyGenericDataModelStringGrid::BeforePaste() {
  // Opens a class load that AfterPaste closes. Both test the same two members, so a change to one
  // condition must be made in the other, or a load would stay open.
  if (dataModel_ && gridRecordClass_) dataModel_->BeginClassLoad(*gridRecordClass_);
}

void TKyGenericDataModelStringGrid::DiscardPastedRecord(TKyObject* record) {
  if (dataModel_ && record) dataModel_->DeleteObject(record);
}

void TKyGenericDataModelStringGrid::AfterPaste(int pasted, int created) {
  if (dataModel_ && gridRecordClass_) {
    // The model must hear that nothing was pasted before EndClassLoad closes the load; afterwards
    // the note would come too late for it.
    if (pasted <= 0) dataModel_->NoteClassLoadChangedNothing();
    dataModel_->EndClassLoad(*gridRecordClass_, nullptr);
  }
  TKyStringGrid::AfterPaste(pasted, created);
}

// ---------------------------------------------------------------------------------------
// Deletion and edits

void TKyGenericDataModelStringGrid::BeforeDeleteRecords(std::vector<TKyObject*>& records) {
  if (dataModel_) dataModel_->MarkObjectsForDeletion(records);
}

void TKyGenericDataModelStringGrid::DoDefineExpression() {
  if (dataModel_ && gridRecordClass_ && KyExpressionGridHooks().EditCustomExpression) {
    KyExpressionGridHooks().EditCustomExpression(dataModel_, *gridRecordClass_, nullptr, this);
    RefreshDisplay();
  }
}

bool TKyGenericDataModelStringGrid::DeleteRecord(TKyObject* record) {
  return dataModel_ && dataModel_->DeleteObject(record);
}

void TKyGenericDataModelStringGrid::CellEdited(int col, int row) {
  TKyStringGrid::CellEdited(col, row);
  // The name is looked up once and the result kept for the life of the program. With an AllLabels
  // column in the grid, an edit in any cell redisplays the whole grid; if the name is unknown,
  // this step is skipped.
  static const std::optional<std::uint16_t> allLabels = FindFieldTypeByVariableName("AllLabels");
  if (allLabels && FindColumn(*allLabels, 0) >= 1) RefreshDisplay();
}

// ---------------------------------------------------------------------------------------
// Contour Column

namespace {
// Starts out empty until SetGridContourDialog fills it. DoContourColumn tests for that and,
// without a dialog, keeps the contour it has without asking.
TKyGridContourDialog& ContourDialog() {
  static TKyGridContourDialog dialog;
  return dialog;
}

// The contour's levels from the lowest: minimum, break low, nominal, break high, maximum.
TKyColorLevels ContourLevels(const TSGColumnContourInfo& contour) {
  return {contour.AbsMin, contour.LimMin, contour.Nominal, contour.LimMax, contour.AbsMax};
}
}  // namespace

void SetGridContourDialog(TKyGridContourDialog dialog) { ContourDialog() = std::move(dialog); }

// Spreads the levels evenly around the average: the breaks half a standard deviation away, the
// ends a whole one. An average of 100 with a deviation of 20 gives 80, 90, 100, 110, 120. Values
// of the column can lie beyond these ends.
void TKyGenericDataModelStringGrid::ContourBreakpoints(const TKyColumnStatistics& stats,
                                                       TSGColumnContourInfo& contour) const {
  const double m = stats.Average;
  const double s = stats.StdDeviation;
  contour.AbsMin = static_cast<float>(m - s);
  contour.LimMin = static_cast<float>(m - s / 2);
  contour.Nominal = static_cast<float>(m);
  contour.LimMax = static_cast<float>(m + s / 2);
  contour.AbsMax = static_cast<float>(m + s);
}

// Here the ends are the column's real minimum and maximum. Each break lies halfway between the
// average and its end, but no more than one standard deviation from the average. With minimum 0,
// average 100, maximum 200 and deviation 20, the low break is the larger of 50 and 80, and the
// high break the smaller of 150 and 120, giving 0, 80, 100, 120, 200.
void TKyDataModelStringGrid::ContourBreakpoints(const TKyColumnStatistics& stats,
                                                TSGColumnContourInfo& contour) const {
  const double m = stats.Average;
  const double s = stats.StdDeviation;
  contour.AbsMin = static_cast<float>(stats.Minimum);
  contour.LimMin = static_cast<float>(std::max((m + stats.Minimum) / 2, m - s));
  contour.Nominal = static_cast<float>(m);
  contour.LimMax = static_cast<float>(std::min((m + stats.Maximum) / 2, m + s));
  contour.AbsMax = static_cast<float>(stats.Maximum);
}

void TKyGenericDataModelStringGrid::DoContourColumn(int col) {
  TKyStringGridCust* layout = Layout();
  // Only a full data model (the case) edits contours here; a display model's grid takes the
  // case of its oneline, which this program does not have yet.
  auto* model = dynamic_cast<TKyDataModel*>(dataModel_);
  if (!layout || !model || col < 1) return;
  const int index = std::min(col, layout->ColumnCount() - 1);
  // Remembered for the end of the method: cancelling removes a contour made just now but leaves
  // one that was there before.
  const bool made = layout->GetColumnContour(index) == nullptr;
  if (made) {
    auto contour = std::make_unique<TSGColumnContourInfo>();
    contour->FieldType = FieldTypeOfColumn(col);
    contour->Location = GetColumnLocation(col);
    const int kind = ColumnKind(col);
    // Only kinds below KyFieldKindText and the numeric range kind get levels from the column's
    // statistics; a contour on another kind keeps the levels it was constructed with.
    if (kind < KyFieldKindText || kind == KyFieldKindNumericRange) {
      TKyColumnStatistics stats;
      ColumnStatistics(col, false, stats, KyBlanksIgnored);
      ContourBreakpoints(stats, *contour);
    }
    layout->SetColumnContour(index, std::move(contour));
  }
  int answer = KyResultOK;
  if (ContourDialog()) {
    // The dialog works on a copy, so that a cancelled edit leaves the stored contour untouched.
    TSGColumnContourInfo edited = *layout->GetColumnContour(index);
    answer = ContourDialog()(*this, edited, *model, IsMatrixLayout());
    if (answer == KyResultOK) layout->SetColumnContour(index, std::make_unique<TSGColumnContourInfo>(edited));
  }
  // OK has already stored the edited copy. Cancel takes away only a contour made in this call,
  // while No takes away an older one as well.
  if ((answer == KyResultCancel && made) || answer == KyResultNo) layout->SetColumnContour(index, nullptr);
  // The flag is worked out again from the whole layout, since removing a contour can bring the
  // layout back to its default.
  layout->SetCustomized(!LayoutIsDefault());
  ShowColumnColorKey(CurrentCol());
  NotifyInvalidate();
}

// A colour map of the case wins over a predefined one of the same name. The caller gets a copy of
// its own, so GetCellColor can sort the points without changing the case's map. An unknown name
// gives null.
std::unique_ptr<TColorMap> TKyGenericDataModelStringGrid::GetColumnColorMap(std::string_view name) const {
  auto* model = dynamic_cast<TKyDataModel*>(dataModel_);
  const std::string wanted(TrimBlankView(name));
  if (const TColorMap* own = model ? model->ColorMaps().FindByName(wanted) : nullptr) {
    auto map = std::make_unique<TColorMap>(wanted);
    map->CopyPointsFrom(*own);
    return map;
  }
  const int builtIn = PreDefinedColorMapIndex(wanted);
  if (builtIn < 0) return nullptr;
  auto map = std::make_unique<TColorMap>();
  map->LoadPreDefined(builtIn);
  return map;
}

int TKyGenericDataModelStringGrid::GetCellColor(int col, int row) const {
  const TKyStringGridCust* layout = Layout();
  const TSGColumnContourInfo* contour = layout && col > 0 ? layout->GetColumnContour(col) : nullptr;
  // -1 stands for "no contour colour" throughout this method; row 0 and columns without a contour
  // end here.
  if (!contour || row < 1) return -1;
  const std::unique_ptr<TColorMap> map = GetColumnColorMap(contour->ColorMapName);
  if (!map) return -1;
  std::string text;
  if (contour->UseCellValues) {
    // A row not filled yet gives its text at once.
    text = Cell(row, col);
    if (TrimBlankView(text).empty()) text = GetCellText(row, col);
  } else if (const TKyObject* record = GetRecord(row)) {
    // The value comes from the field named in the contour, which need not be the field the column
    // shows.
    text = record->SGGetField(contour->FieldType, contour->Location, 7, 16);
  }
  const std::optional<double> value = WholeTextToReal(TrimBlankView(text));
  // Blank text, text that is no number, infinity and NaN leave the cell without a contour colour.
  if (!value || !std::isfinite(*value)) return -1;
  // The points are put in order before ColorMapColor looks the value up among them.
  SortColorMapPoints(*map);
  // With UseAbsValue a cell of -50 is coloured like one of 50; the levels themselves are used as
  // stored.
  const double shown = contour->UseAbsValue ? std::abs(*value) : *value;
  return static_cast<int>(ColorMapColor(*map, shown, ContourLevels(*contour)));
}

// Fills the colour key of the window that holds this grid. Without a contour, a holding window, a
// key or a known colour map it returns early, and a key already showing stays as it is.
void TKyGenericDataModelStringGrid::ShowColumnColorKey(int col) {
  const TKyStringGridCust* layout = Layout();
  const TSGColumnContourInfo* contour = layout && col > 0 ? layout->GetColumnContour(col) : nullptr;
  if (!contour) return;
  IKyGridContainer* container = GridContainerOf(this);
  IKyColorKeyWindow* key = container ? container->GridColorKey() : nullptr;
  if (!key) return;
  const std::unique_ptr<TColorMap> map = GetColumnColorMap(contour->ColorMapName);
  if (!map) return;
  const std::string_view unit = KyFieldCapRec(FieldTypeOfColumn(col)).Unit;
  key->SetupKey(*map, WideToUTF8(GetColHeader(col)), layout->GetColumnDecimals(col), layout->GetColumnDigits(col),
                unit.empty() ? std::string() : WideToUTF8(ExpandCaptionPlaceholders(UTF8ToWide(unit))),
                ContourLevels(*contour));
  // The key's own option is handed back to it, so refilling the key does not change how the user
  // chose to show it.
  key->ShowKeyWindow(key->ShowKeyOption());
}

// ---------------------------------------------------------------------------------------
// Saving

TSGFieldList TKyGenericDataModelStringGrid::SaveFieldList(bool selectedRows, bool selectedColumns) const {
  // A column selection counts only together with a row selection; otherwise all columns are taken.
  // When the selection starts right of the fixed columns, those are put in front: with FixedCols 3
  // and columns 5 to 6 selected, the list holds 1, 2, 5, 6.
  TSGFieldList fields;
  const TKyStringGridCust* layout = Layout();
  if (!layout) return fields;
  int left = 1;
  int right = ColCount() - 1;
  if (selectedRows && selectedColumns) {
    left = Selection().Left;
    right = std::min(Selection().Right, ColCount() - 1);
  }
  // The columns' decimals are those of the display; a file keeps every number whole (it
  // reads back to the same values).
  if (FixedCols() > 1 && left >= FixedCols())
    for (int c = 1; c < FixedCols(); ++c)
      fields.AddFieldWithFormat(FieldTypeOfColumn(c), GetColumnLocation(c), layout->GetColumnDigits(c),
                                KyFieldFormatNotGiven);
  // Columns without a field, of field type 0, have nothing to write and are left out.
  for (int c = std::max(left, 1); c <= right; ++c)
    if (FieldTypeOfColumn(c) != 0)
      fields.AddFieldWithFormat(FieldTypeOfColumn(c), GetColumnLocation(c), layout->GetColumnDigits(c),
                                KyFieldFormatNotGiven);
  return fields;
}

bool TKyGenericDataModelStringGrid::SaveRecords(const std::string& fileName, bool selectedRows, bool selectedColumns,
                                                const TKyClassList* classes, int format) {
  if (!gridRecordClass_ || !dataModel_) return false;
  int top = 1;
  int bottom = RecordCount();
  if (selectedRows) {
    // The selection is held within the record rows: with 3 records, a selection of rows 0 to 5
    // saves rows 1 to 3.
    top = std::max(Selection().Top, 1);
    bottom = std::min(Selection().Bottom, RecordCount());
  }
  std::vector<TKyObject*> objects;
  for (int r = top; r <= bottom; ++r) {
    TKyObject* record = GetRecord(r);
    if (!record) continue;
    // The class must be the very same one, as all objects share one field list in the file. A
    // single record of another class ends the save before a file is touched.
    if (&record->Class() != gridRecordClass_) {
      KyShowMessage(GetMsgText(kKyDataModelStringGridSection, "KYS_Msg_Thisisaspecialdisplaythatshowsdifferentkindsofobje:1") + u"\r\n" +
                        GetMsgText(kKyDataModelStringGridSection, "KYS_Msg_Thisisaspecialdisplaythatshowsdifferentkindsofobje:2"),
                    false);
      return false;
    }
    objects.push_back(record);
  }
  const TSGFieldList fields = SaveFieldList(selectedRows, selectedColumns);
  // Made before BeforeAuxSave runs, so that it keeps the style in force before the save began.
  const TKeyIdentifierScope keyStyle;
  BeforeAuxSave();
  const auto write = [&](std::ostream& out, std::string& error) {
    if (format == AuxFormCsv || format == AuxFormCsvNoHeader)
      return TCustomAuxFileData::WriteCsvSection(out, error, format, objects, fields, *gridRecordClass_);
    TAuxWriteOptions options;
    // A format other than AuxFormAuxCsv is written as AuxFormAuxDef here; the two CSV formats have
    // already returned above.
    options.Form = format == AuxFormAuxCsv ? AuxFormAuxCsv : AuxFormAuxDef;
    options.SubDataClasses = classes;
    return TCustomAuxFileData::WriteDataSection(out, *dataModel_, error, options, objects, &fields, *gridRecordClass_);
  };
  // Written through a temporary file: a write that fails leaves the old file as it was.
  std::string error;
  bool ok = false;
  if (format == AuxFormCsv || format == AuxFormCsvNoHeader) {
    std::ostringstream text;
    // The CSV text is built whole in memory, and the file is written only when that succeeded.
    ok = write(text, error) && WriteFileSafely(fileName, text.str(), error);
  } else {
    ok = TCustomAuxFileData::WriteAuxFileOutput(fileName, write, error);
  }
  if (!ok) {
    if (!error.empty()) KyShowMessage(UTF8ToWide(error), false);
    return false;
  }
  return true;
}

bool TKyGenericDataModelStringGrid::SaveWithDialog(bool selectedRows, bool selectedColumns,
                                                   const TKyClassList* classes, int format) {
  std::string filter = "Korvantine Auxiliary Files (*.aux)|*.aux";
  std::string extension = ".aux";
  if (format == AuxFormCsv) {
    filter = "CSV (Comma Delimited *.csv)|*.csv";
    extension = ".csv";
  } else if (format == AuxFormCsvNoHeader) {
    filter = "All Files (*.*)|*.*";
    extension = ".txt";
  }
  const std::optional<std::string> file = KyGridFrontEnd().ChooseSaveFile(filter, extension);
  // False means either that the user chose no file or that SaveRecords failed.
  if (!file) return false;
  return SaveRecords(*file, selectedRows, selectedColumns, classes, format);
}

void TKyGenericDataModelStringGrid::SaveAsAuxFile() {
  if (!gridRecordClass_ || !dataModel_) return;
  const std::string name = gridRecordClass_->objectName();
  // A class the model cannot find by name could not be read back from the file, so the user is
  // asked first, and any answer but Yes ends the command.
  if (!dataModel_->FindObjectClass(name, false)) {
    const std::string owners = dataModel_->GetSubDataOwnerNames(*gridRecordClass_);
    std::string text = "The object type " + name;
    if (!owners.empty())
      text += " is supported in the auxiliary file format in the <SUBDATA> section of the following object type(s):\r\n     " +
              owners + "\r\nTherefore an auxiliary DATA section written for this class can not be read back into Korvantine.";
    else
      text += " can not be read back in from an auxiliary file format.";
    text += "\r\n\r\nWould you still like to save the auxiliary file?";
    if (KyMessageDlg(UTF8ToWide(text), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
      return;
  }
  // The option is used only if it is a valid index into the format table and that entry allows
  // saving from a grid; otherwise AuxFormAuxDef is taken.
  int format = TKyCaseInfoOptions::getCaseInfoAuxDataFormat();
  if (format < 0 || format >= static_cast<int>(AuxFormatTable().size()) ||
      !AuxFormatTable()[static_cast<std::size_t>(format)].GridSave)
    format = AuxFormAuxDef;
  SaveWithDialog(SaveSelectedRecordsOnly, SaveSelectedColumnsOnly, AuxSubDataClasses, format);
}

void TKyGenericDataModelStringGrid::SaveAsCSV() { SaveWithDialog(false, false, nullptr, AuxFormCsv); }

void TKyGenericDataModelStringGrid::SaveSelectedAsCSV() { SaveWithDialog(true, true, nullptr, AuxFormCsv); }

// ---------------------------------------------------------------------------------------
// Loading

void TKyGenericDataModelStringGrid::LoadAuxFile(const std::string& fileName, const TKyClassList* classes) {
  TKyGridAuxLoadRequest request;
  request.FileName = fileName;
  request.Model = dataModel_;
  // The request gets its own copy of the list, because a caller's list may be a local one, as in
  // LoadAuxFileObjectData, and the answer can come after that is gone.
  if (classes) request.Classes = *classes;
  const TKyGridAuxLoadHandler& handler = GridAuxLoadHandler();
  if (handler) {
    // The program may answer after this grid went: the answer is then dropped.
    handler(request, [this, life = KyGridLifeId(this)] {
      // Until the ids agree, the grid pointer serves only as a lookup key. Zero is refused because
      // a grid that is gone also reads as 0 and would otherwise match.
      if (life != 0 && KyGridLifeId(this) == life) AuxLoadFinished();
    });
    return;
  }
  // No program to hand the request to: load here.
  if (!dataModel_) return;
  TKyGenericDataModel* model = dataModel_;
  TAuxLoadOptions options;
  options.Classes = classes;
  std::string error;
  if (!LoadAuxDataFile(fileName, model, error, GetKyLogSink(), options))
    AddMessageToLog(UTF8ToWide(error), true);
  // Runs after a failed load too, so the displays show whatever the model holds by then.
  AuxLoadFinished();
}

void TKyGenericDataModelStringGrid::LoadAuxFileAnyData() {
  const std::optional<std::string> file =
      KyGridFrontEnd().ChooseOpenFile("Korvantine Auxiliary Files (*.aux)|*.aux|Other Files (*.*)|*.*", ".aux");
  if (file) LoadAuxFile(*file, nullptr);
  // The window is told at once, even when no file was chosen. If the program finishes the load
  // later, AuxLoadFinished brings the displays up to date then.
  NotifyContainerForm();
}

void TKyGenericDataModelStringGrid::LoadAuxFileObjectData() {
  const std::optional<std::string> file =
      KyGridFrontEnd().ChooseOpenFile("Korvantine Auxiliary Files (*.aux)|*.aux|Other Files (*.*)|*.*", ".aux");
  if (file) {
    const TKyClassList classes{gridRecordClass_};
    LoadAuxFile(*file, &classes);
  }
  NotifyContainerForm();
}

void TKyGenericDataModelStringGrid::AuxLoadFinished() {
  RequestRefreshAllDisplays();
  RefreshDisplay();
}

}  // namespace ky

namespace ky {

// Lists each model once, in the order the grids first name it: grids on A, B, A give A, B. Null
// grids and grids without a model are skipped.
std::vector<TKyGenericDataModel*> GetGridDataModels(const std::vector<TKyGenericDataModelStringGrid*>& grids) {
  std::vector<TKyGenericDataModel*> models;
  for (const TKyGenericDataModelStringGrid* grid : grids) {
    TKyGenericDataModel* model = grid ? grid->GetDataModel() : nullptr;
    if (model && std::find(models.begin(), models.end(), model) == models.end()) models.push_back(model);
  }
  return models;
}

void RebindGridsToModel(const std::vector<TKyGenericDataModelStringGrid*>& grids, TKyGenericDataModel* model,
                        bool refresh) {
  if (!model) return;
  for (TKyGenericDataModelStringGrid* grid : grids) {
    const TKyGenericDataModel* present = grid ? grid->GetDataModel() : nullptr;
    // Grids are matched by model identifier, not by pointer, so a replacement model can take over.
    // The old model is still read here and must not be destroyed before this call. A grid without
    // a model is not adopted.
    if (!present || present->GetModelIdentifier() != model->GetModelIdentifier()) continue;
    grid->SetDataModel(model);
    if (refresh) grid->RefreshDisplay();
  }
}

void RefreshGridModelViews(const std::vector<TKyGenericDataModelStringGrid*>& grids) {
  for (TKyGenericDataModelStringGrid* grid : grids)
    if (grid) grid->RefreshDisplay();
}

std::u16string KyDataModelGridCaption(const TKyGenericDataModel* model, const std::u16string& caption) {
  // Only the model identified as ConsolidatedSystem gets the prefix; a caption that already starts
  // with a bracket is returned unchanged.
  if (!model || model->GetModelIdentifier() != "ConsolidatedSystem" || caption.starts_with(u"[")) return caption;
  return GetBmcText(kKyDataModelStringGridSection, "KYS_BMC_Consolidated") + caption;
}

}  // namespace ky
