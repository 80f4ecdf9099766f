/*
 * Shows the case's dynamic model records in grids and lets the user insert, edit, delete and save
 * them. A shared base collects the records of one model class, lays out the columns and writes
 * auxiliary files. The generator, DC line and load grids build on it: their commands open a modal
 * dialog and then refresh the rows, and a deletion goes through the list of the record's owner.
 * Insertions and deletions end in Changed, which tells the data form. A factory picks the grid
 * from the family's base class, and the registration ties display numbers to data windows for
 * these families.
 */
#include "stability/forms/TSModelGrids.h"

#include <QDialog>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/TSModelsAux.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "ui/MessageSink.h"
#include "dialogs/dclines/forms/DCLineDisplayOptions.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/ExplorerNodes.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "objects/SGFieldList.h"
#include "stability/forms/TSDataForm.h"
#include "stability/forms/TSGenInfoDialog.h"
#include "stability/forms/TSLoadCharDialog.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/TSGenModelEditing.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Field types that SetDefaultData leaves out of the default columns even when a class lists them.
constexpr std::uint16_t kTSModelGridsSelected = 505;
constexpr std::uint16_t kTSModelGridsCustomExpression = 436;

// The generator family whose base is the class; false for another class.
bool TSModelGridsFamilyOfBase(const TTSModelClass& base, TTSGenModelFamily& family) {
  // Classes are compared by address, so only the very object TSGenFamilyBaseClass returns matches.
  // Without a match the output argument keeps its old value, so callers must test the result
  // first.
  for (int f = 0; f < KyTSGenModelFamilyCount; ++f)
    if (&TSGenFamilyBaseClass(static_cast<TTSGenModelFamily>(f)) == &base) {
      family = static_cast<TTSGenModelFamily>(f);
      return true;
    }
  return false;
}

}  // namespace

// ---- every model grid ----

TTransientStabilityStringGrid::TTransientStabilityStringGrid(TPowerSystem* ps, const TTSModelClass& modelClass,
                                                             int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &modelClass, ps, nullptr),
      modelClass_(modelClass),
      maxColumnWidth_(2 * columnWidth) {}

// The width cap works once. With a default width of 80 it is 160: a column of 230 is cut to 160,
// one of 120 stays at 120. A fill that finds no column beyond the first leaves the cap in force
// for the next one.
void TTransientStabilityStringGrid::RefreshData() {
  TKyElementStringGrid::RefreshData();
  if (maxColumnWidth_ <= 0 || ColCount() <= 1) return;
  TKyStringGridCust* layout = Layout();
  for (int col = 1; col < ColCount(); ++col) {
    const int width = std::min(ColWidth(col), maxColumnWidth_);
    // The layout takes the width of each column it knows, capped or not, while the grid itself
    // changes only where a column is too wide. The layout can hold fewer columns than the grid,
    // hence the bound.
    if (layout != nullptr && col < layout->ColumnCount()) layout->SetColumnWidth(col, width);
    if (ColWidth(col) > width) SetColWidth(col, width);
  }
  // A negative cap makes later fills return early, before they touch any width.
  maxColumnWidth_ = -1;
}

std::string TTransientStabilityStringGrid::PasteID() const { return "Transient Stability " + modelClass_.objectName(); }

// Gives every record of the model class before filtering, or no rows without a case. RecordsToSave
// compares its size with the rows shown.
std::vector<TKyObject*> TTransientStabilityStringGrid::Candidates() const {
  std::vector<TKyObject*> rows;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TTSGenericObject* record : CollectTSModels(*ps, modelClass_)) rows.push_back(record);
  return rows;
}

void TTransientStabilityStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {}, defaultColumnWidth_, true);
  // A model type (not a family's "All" view) not fully supported says so first.
  const bool support = !modelClass_.FullySupported() && GetTSClass() != &modelClass_;
  // GetTSClass is null in a plain single-type grid and the family base in a family grid, so only a
  // grid whose model class is that base fails the second test.
  if (support) layout.AddColumn(tsfield::FullSupport, 0, CheckDefaultFields(), defaultColumnWidth_, 4, 9);
  TSGFieldList fields;
  modelClass_.BuildGridFieldList(fields);
  for (int i = 0; i < fields.Count(); ++i) {
    const TSGFieldTypeBusLoc& f = *fields.GetField(i);
    if (f.FieldType == kTSModelGridsSelected || f.FieldType == kTSModelGridsCustomExpression) continue;
    // This column already stands in front, so adding it again would show it twice. The field's
    // other locations are still added.
    if (f.FieldType == tsfield::FullSupport && f.Location == 0 && support) continue;
    // A field without decimals of its own gets 4; one that asks for 2 keeps 2.
    layout.AddColumn(f.FieldType, f.Location, CheckDefaultFields(), defaultColumnWidth_,
                     f.Decimals != KyFieldFormatNotGiven ? f.Decimals : 4, 9);
  }
}

// Insert, Delete and Show Dialog are hidden here because the base has no dialog. The family grids
// call this first and then show them again; in the other order they would stay hidden.
void TTransientStabilityStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Find", "KYS_PMI_Paste", "Auxiliary File (only selected records)..."}, true);
  ShowLocalMenuItems({"KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns", "KYS_PMI_Insert", "KYS_PMI_Delete",
                      "KYS_PMI_ShowDialog"},
                     false);
}

void TTransientStabilityStringGrid::CellEdited(int col, int row) {
  TKyElementStringGrid::CellEdited(col, row);
  if (FieldTypeOfColumn(col) == tsfield::DeviceStatus) RefreshDisplayQuiet();
}

// With 12 records and 12 rows, all 12 are returned in the order of Candidates; with 5 rows left by
// a filter, those 5 are returned in grid order.
std::vector<TKyObject*> TTransientStabilityStringGrid::RecordsToSave() const {
  std::vector<TKyObject*> all = Candidates();
  // Fewer rows than records: a filter hides some, and only the rows shown are saved.
  if (RecordCount() >= static_cast<int>(all.size())) return all;
  std::vector<TKyObject*> rows;
  // Record rows count from 1, and a row without a record is skipped.
  for (int row = 1; row <= RecordCount(); ++row)
    if (TKyObject* record = GetRecord(row)) rows.push_back(record);
  return rows;
}

void TTransientStabilityStringGrid::SaveAsAuxFile() {
  TPowerSystem* ps = GetPowerSystem();
  if (ps == nullptr) return;
  const std::optional<TTSModelClassGroup> group = FamilyGroup();
  // Only a family's "All" grid goes on to the sectioned file: its model class is the family base
  // and its group is known. A grid for one type within a family differs from that base and takes
  // the ordinary save.
  if (GetTSClass() != &modelClass_ || !group) {
    // The ordinary save is used only if the case finds a class by this object name; otherwise the
    // user gets a message and no file is written.
    if (ps->FindObjectClass(modelClass_.objectName(), false) != nullptr) {
      TKyElementStringGrid::SaveAsAuxFile();
      return;
    }
    KyMessageDlg(u"Incorrect type of object found. Report this error to Korvantine Corp.", KyDlgError, KyBtnYes, 0,
                 KyResultYes, false);
    return;
  }
  // The rows are gathered before the file dialog opens, so the file holds what the grid showed
  // when the command was given.
  const std::vector<TKyObject*> records = RecordsToSave();
  const std::optional<TKyGridSaveChoice> choice =
      KyGridFrontEnd().ChooseGridSaveFile("Auxiliary Files (*.aux)|*.aux", "aux", 1, false);
  if (!choice || choice->FileName.empty()) return;
  std::string name = choice->FileName;
  // "models" becomes "models.aux", while "models.txt" keeps its extension.
  if (!std::filesystem::path(name).has_extension()) name += ".aux";
  std::string error;
  // The lambda borrows the case, the group and the records by reference, so they must live until
  // the write returns. A message appears only for a failure that comes with a text.
  if (!TCustomAuxFileData::WriteAuxFileOutput(
          name, [&](std::ostream& out, std::string& e) { return WriteTSModelsAux(out, *ps, *group, records, e); },
          error) &&
      !error.empty())
    KyShowMessageOK(UTF8ToWide(error));
}

void TTransientStabilityStringGrid::Changed() const {
  // Calling an empty std::function throws, so a grid without a listener skips the call.
  if (ModelsChanged) ModelsChanged();
}

// ---- generator families ----

TTSGenModelsStringGrid::TTSGenModelsStringGrid(TPowerSystem* ps, const TTSModelClass& modelClass,
                                               const TTSModelClass& family, int columnWidth)
    : TTransientStabilityStringGrid(ps, modelClass, columnWidth), family_(family) {}

// Returns a reference to one static handler shared by all generator grids, so assigning to it
// replaces the dialog everywhere. An empty handler is allowed, as the commands test it before
// calling.
std::function<void(TPowerSystem&, int, const TTSModelClass&)>& TTSGenModelsStringGrid::GenDialog() {
  static std::function<void(TPowerSystem&, int, const TTSModelClass&)> dialog =
      [](TPowerSystem& ps, int slot, const TTSModelClass& family) {
        TTSGenModelFamily kind{};
        // Stays empty when the class is no generator family's base, and the dialog then opens
        // without a preset family.
        std::optional<TTSGenModelFamily> shown;
        if (TSModelGridsFamilyOfBase(family, kind)) shown = kind;
        TGenTSOptions options(nullptr, shown, slot, ps);
        RunModalDialog(options);
      };
  return dialog;
}

std::optional<TTSModelClassGroup> TTSGenModelsStringGrid::FamilyGroup() const {
  TTSGenModelFamily family{};
  if (TSModelGridsFamilyOfBase(family_, family)) return TSGroupOfGenFamily(family);
  return std::nullopt;
}

void TTSGenModelsStringGrid::SetLocalMenuOptions() {
  TTransientStabilityStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}, true);
}

// The dialog reports no result, so the refill and the notice follow whether or not the user
// inserted something.
void TTSGenModelsStringGrid::DoInsert() {
  if (TPowerSystem* ps = GetPowerSystem(); ps != nullptr && GenDialog()) GenDialog()(*ps, -1, family_);
  RefreshData();
  Changed();
}

void TTSGenModelsStringGrid::DoShowDialog() {
  const auto* record = dynamic_cast<const TTSGenericObject*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (record == nullptr || ps == nullptr) return;
  // The dialog takes the generator's position in the case rather than a pointer, so the record's
  // owner is looked up first.
  const int slot = ps->GetGenIndex(dynamic_cast<const TGen*>(record->GetOwner()));
  if (GenDialog()) GenDialog()(*ps, slot, family_);
  RefreshData();
}

bool TTSGenModelsStringGrid::DeleteRecord(TKyObject* record) {
  auto* model = dynamic_cast<TTSGenericObject*>(record);
  auto* gen = model != nullptr ? dynamic_cast<TGen*>(model->GetOwner()) : nullptr;
  TTSGenModelFamily family{};
  // The family is read from the record itself, not from the grid. The removal frees the record, so
  // neither pointer may be used afterwards.
  if (gen != nullptr && TTSGenModelFamilyOf(*model, family)) gen->TSModels().Of(family).RemoveModel(model);
  Changed();
  return true;
}

// ---- DC lines ----

TTSDCLineModelsStringGrid::TTSDCLineModelsStringGrid(TPowerSystem* ps, const TTSModelClass& modelClass, int columnWidth)
    : TTransientStabilityStringGrid(ps, modelClass, columnWidth) {}

const TTSModelClass* TTSDCLineModelsStringGrid::GetTSClass() const { return &TTSGenericDCLineModel::StaticClass(); }

void TTSDCLineModelsStringGrid::SetLocalMenuOptions() {
  TTransientStabilityStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}, true);
}

// One handler for all DC line grids, replaceable like GenDialog. By default the line is loaded and
// the page chosen before the modal loop starts, which returns once the dialog closes.
std::function<void(TPowerSystem&, TDCLine&)>& TTSDCLineModelsStringGrid::DCLineDialog() {
  static std::function<void(TPowerSystem&, TDCLine&)> dialog = [](TPowerSystem& ps, TDCLine& line) {
    TDCLineDisplayOptions options;
    options.LoadFromDCLine(&line, ps);
    options.ShowStabilityPage();
    RunModalDialog(options);
  };
  return dialog;
}

// Null when the current row has no model record or the record's owner is not a DC line; DoInsert
// and DoShowDialog handle that case differently.
TDCLine* TTSDCLineModelsStringGrid::RowLine() const {
  const auto* record = dynamic_cast<const TTSGenericObject*>(GetRecord(CurrentRow()));
  return record != nullptr ? dynamic_cast<TDCLine*>(record->GetOwner()) : nullptr;
}

void TTSDCLineModelsStringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (ps == nullptr) return;
  TDCLine* line = RowLine();
  // DC lines count from 1, so the count check must come before asking for the first one.
  if (line == nullptr && ps->DCLineCount() > 0) line = ps->GetDCLine(1);
  if (line == nullptr || !DCLineDialog()) return;
  DCLineDialog()(*ps, *line);
  // The records made or removed there show at once.
  MarkRecordsChanged();
  RefreshData();
  Changed();
}

// Unlike DoInsert, this does not fall back on the case's first line: a row without a line opens
// nothing.
void TTSDCLineModelsStringGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  TDCLine* line = RowLine();
  if (ps == nullptr || line == nullptr || !DCLineDialog()) return;
  DCLineDialog()(*ps, *line);
  MarkRecordsChanged();
  RefreshData();
  Changed();
}

bool TTSDCLineModelsStringGrid::DeleteRecord(TKyObject* record) {
  auto* model = dynamic_cast<TTSGenericObject*>(record);
  // Both casts must succeed before anything is removed. The model is freed with its list entry, so
  // it is not touched again.
  if (auto* line = model != nullptr ? dynamic_cast<TDCLine*>(model->GetOwner()) : nullptr)
    line->TSModels().RemoveModel(model);
  Changed();
  return true;
}

// ---- load families ----

TTSLoadModelStringGrid::TTSLoadModelStringGrid(TPowerSystem* ps, const TTSModelClass& modelClass,
                                               TTSLoadModelKind kind, int columnWidth)
    : TTransientStabilityStringGrid(ps, modelClass, columnWidth), kind_(kind) {}

const TTSModelClass* TTSLoadModelStringGrid::GetTSClass() const { return &TSLoadFamilyBaseClass(kind_); }

void TTSLoadModelStringGrid::SetLocalMenuOptions() {
  TTransientStabilityStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}, true);
}

// The element and its class are separate arguments because Insert has no element yet and still has
// to say which kind of owner to start on.
std::function<void(TPowerSystem&, TTSLoadModelKind, TKyObject*, const TKyObjectClass*)>&
TTSLoadModelStringGrid::LoadDialog() {
  static std::function<void(TPowerSystem&, TTSLoadModelKind, TKyObject*, const TKyObjectClass*)> dialog =
      [](TPowerSystem& ps, TTSLoadModelKind kind, TKyObject* element, const TKyObjectClass* cls) {
        TLoadCharTSOptions options(nullptr, kind, element, cls, ps);
        RunModalDialog(options);
      };
  return dialog;
}

void TTSLoadModelStringGrid::DoInsert() {
  // The dialog starts on the grid's kind of owner ("System" for every list).
  if (TPowerSystem* ps = GetPowerSystem(); ps != nullptr && LoadDialog())
    LoadDialog()(*ps, kind_, nullptr, TSLoadOwnersClass(owners_));
  RefreshDisplay();
  Changed();
}

void TTSLoadModelStringGrid::DoShowDialog() {
  const auto* record = dynamic_cast<const TTSGenericObject*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (record == nullptr || ps == nullptr) return;
  TKyObject* element = record->GetOwner();
  // A record without an owner passes null for both element and class, which avoids asking a null
  // element for its class.
  if (LoadDialog()) LoadDialog()(*ps, kind_, element, element != nullptr ? &element->Class() : nullptr);
  RefreshData();
}

// Replaces the base's collection so that the load kind and the chosen owners narrow the rows as
// well as the model class.
std::vector<TKyObject*> TTSLoadModelStringGrid::Candidates() const {
  std::vector<TKyObject*> rows;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TTSGenericObject* record : CollectTSLoadModels(*ps, ModelClass(), kind_, owners_)) rows.push_back(record);
  return rows;
}

bool TTSLoadModelStringGrid::DataIsStale() const { return TSLoadModelsChangedSince(kind_, stamp_); }

// The order matters. The check needs the stamp of the last fill, and the mark must precede the
// refill. With stamp 7 stored and 9 current, the rows are marked, reloaded and 9 is stored;
// storing 9 first would hide the change.
void TTSLoadModelStringGrid::RefreshData() {
  if (DataIsStale()) MarkRecordsChanged();
  TTransientStabilityStringGrid::RefreshData();
  stamp_ = TSLoadModelChangeStamp(kind_);
}

bool TTSLoadModelStringGrid::DeleteRecord(TKyObject* record) {
  auto* model = dynamic_cast<TTSGenericObject*>(record);
  TPowerSystem* ps = GetPowerSystem();
  // The list is found through the case from the owner and the load kind, so without a case or a
  // matching list nothing is removed.
  if (model != nullptr && ps != nullptr)
    if (TTSGenericObjectList* list = TSLoadModelListOf(*ps, model->GetOwner(), kind_)) list->RemoveModel(model);
  Changed();
  return true;
}

// ---- the families of the model explorer ----

std::unique_ptr<TTransientStabilityStringGrid> MakeTSModelGrid(TPowerSystem* ps, const TTSModelClass& family,
                                                               const TTSModelClass& cls, TTSLoadOwners owners,
                                                               int columnWidth) {
  // Stays null when no branch knows the family, so callers must check the result.
  std::unique_ptr<TTransientStabilityStringGrid> grid;
  TTSGenModelFamily gen{};
  if (TSModelGridsFamilyOfBase(family, gen)) {
    grid = std::make_unique<TTSGenModelsStringGrid>(ps, cls, family, columnWidth);
  } else if (&family == &TTSGenericDCLineModel::StaticClass()) {
    grid = std::make_unique<TTSDCLineModelsStringGrid>(ps, cls, columnWidth);
  } else if (const std::optional<TTSLoadModelKind> kind = TSLoadKindOfFamilyBase(family)) {
    // The owners are set through the concrete type, as the base has no such setter, and before any
    // fill, because Candidates reads them. The other families ignore this argument.
    auto load = std::make_unique<TTSLoadModelStringGrid>(ps, cls, *kind, columnWidth);
    load->SetOwners(owners);
    grid = std::move(load);
  }
  return grid;
}

std::unique_ptr<TTransientStabilityStringGrid> MakeTSFamilyGrid(TPowerSystem* ps, const TTSModelClass& family) {
  // Passing the family as its own model class is what makes this the "All" grid.
  return MakeTSModelGrid(ps, family, family, TTSLoadOwners::All, 80);
}

void RegisterTSModelGridDisplays() {
  const std::pair<int, const TTSModelClass*> entries[] = {
      {138, &TSGenFamilyBaseClass(TTSGenModelFamily::Machine)},
      {139, &TSGenFamilyBaseClass(TTSGenModelFamily::Exciter)},
      {140, &TSGenFamilyBaseClass(TTSGenModelFamily::Governor)},
      {141, &TSGenFamilyBaseClass(TTSGenModelFamily::Stabilizer)},
      {142, &TSGenFamilyBaseClass(TTSGenModelFamily::Other)},
      {143, &TTSGenericDCLineModel::StaticClass()},
      {144, &TSLoadFamilyBaseClass(TTSLoadModelKind::Characteristic)},
      {145, &TSLoadFamilyBaseClass(TTSLoadModelKind::Relay)}};
  // The callback outlives this array, so it captures the class pointer by value; a reference into
  // the loop would dangle once the function returns.
  for (const auto& [id, family] : entries)
    RegisterCaseInfoDisplay(id, family->objectName(), family,
                            [family = family](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              // A null model or one that is not a power system opens no window.
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              if (ps == nullptr) return nullptr;
                              // The cast from void* adjusts nothing, so the caller must have
                              // passed a QWidget pointer. Qt's parent rule then makes that widget
                              // free the form.
                              auto* form = new TfrmTransientStabilityData(static_cast<QWidget*>(owner), *family, *ps);
                              if (form->Grid() != nullptr) form->Grid()->RefreshDisplay();
                              return form;
                            });
}

}  // namespace ky
