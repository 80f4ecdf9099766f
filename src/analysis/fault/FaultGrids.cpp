// The grids of fault analysis (see FaultGrids.h).
#include "analysis/fault/FaultGrids.h"

#include <array>
#include <string_view>

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/filters/Filter.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/records/MutualImpedance.h"
#include "objects/ModeFlags.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"
#include "powerflow/MatrixText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The fixed description of one fault data grid: its saved layout, its paste name, its holder
// caption and its default columns.
struct TFaultGridInfo {
  const char* LayoutName;
  int LayoutID;
  const char* PasteID;
  const char* Unit;        // caption section of the holder caption; null: none
  const char* CaptionKey;
  // Columns after the row header: variable name, first and last location, width (0: the
  // grid's default), decimals.
  struct TColumn {
    const char* Variable;
    int First, Last, Width, Decimals;
  };
  // Unused entries at the end are zero-filled, and their null Variable ends the list for
  // SetDefaultData. A variable that spans several locations takes one entry but yields one column
  // per location.
  std::array<TColumn, 6> Columns;
};

// The table is indexed by the enum value, so its rows must stay in the order of TFaultGridKind; a
// new kind needs its row at the matching place.
const TFaultGridInfo& InfoOf(TFaultGridKind kind) {
  static const TFaultGridInfo info[] = {
      {"FaultBus", KyGridFaultBus, "Fault Data - Buses", "LisFltBs", "KYS_BMC_BusRecords",
       {{{"BusNum", 0, 0, 85, 2}, {"BusName", 0, 0, 85, 2}, {"ABCPhaseV", 0, 2, 85, 5}, {"ABCPhaseAngle", 0, 2, 85, 2}}}},
      {"FaultBranch", KyGridFaultBranch, "Fault Data - Lines", nullptr, nullptr,
       {{{"BusNum", 0, 0, 60, 2}, {"BusName", 0, 0, 60, 2}, {"BusNum", 1, 1, 60, 2}, {"BusName", 1, 1, 60, 2},
         {"LineCircuit", 0, 0, 50, 2}, {"LineXfmr", 0, 0, 0, 2}}}},
      {"FaultGen", KyGridFaultGen, "Fault Data - Generators", nullptr, nullptr,
       {{{"BusNum", 0, 0, 85, 2}, {"BusName", 0, 0, 85, 2}, {"ABCPhaseI", 0, 2, 85, 5}, {"ABCPhaseAngle", 0, 2, 85, 2}}}},
      {"FaultLoad", KyGridFaultLoad, "Fault Data - Loads", "LisFltLd", "KYS_BMC_Loads",
       {{{"BusNum", 0, 0, 80, 2}, {"BusName", 0, 0, 80, 2}, {"LoadID", 0, 0, 0, 4}, {"ABCLoadI", 0, 2, 80, 5}}}},
      {"FaultShunt", KyGridFaultShunt, "Fault Data - Switched Shunts", "LisFltSS", "KYS_BMC_SwitchedShuntBuses",
       {{{"BusNum", 0, 0, 80, 2}, {"BusName", 0, 0, 80, 2}, {"ShuntID", 0, 0, 50, 2}, {"ABCSShuntI", 0, 2, 80, 5}}}},
  };
  return info[kind];
}

// The class decides which elements a grid lists, and it must agree between the registered layout
// and the grid's constructor; both take it from here.
const TKyObjectClass& RecordClassOf(TFaultGridKind kind) {
  switch (kind) {
    case KyFaultGridBuses: return TBus::StaticClass();
    case KyFaultGridLines: return TTRLine::StaticClass();
    case KyFaultGridGens: return TGen::StaticClass();
    case KyFaultGridLoads: return TBusLoad::StaticClass();
    case KyFaultGridShunts: return TSwitchedSHunt::StaticClass();
  }
  return TBus::StaticClass();
}

// The program's layout of a grid type; null when the layouts are not made.
TKyStringGridCust* ProgramLayout(int gridID) {
  IKyGridLayout* layout = KyGridLayouts().LayoutOfGrid(gridID);
  return layout ? dynamic_cast<TKyStringGridCust*>(&layout->LayoutObject()) : nullptr;
}

// A variable name the field table does not know adds no column and reports nothing, so a
// misspelled name shows up only as a missing column.
void AddColumn(TKyStringGridCust& layout, std::string_view variable, int location, int width, int decimals) {
  if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable))
    layout.AddColumn(*field, location, false, width, decimals, 8);
}

// Keys the menu does not hold are skipped, so a caller may name items that a grid lacks.
void ShowMenuItems(TKyStringGrid& grid, std::initializer_list<std::string_view> keys, bool visible) {
  for (std::string_view key : keys)
    if (TKyMenuItem* item = grid.LocalMenu().Find(key)) item->Visible = visible;
}

}  // namespace

// Run this before a fault grid is constructed: the data grids and the mutual coupling grid look
// their layout up by id in the constructor and pass null to the base when it is not there yet.
void RegisterFaultGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  auto make = [&layouts](const char* name, int id, const TKyObjectClass& cls) {
    // An id that already has a layout is left alone, so a repeated call does not replace a layout
    // in use.
    if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout(name, id, &cls);
  };
  for (TFaultGridKind kind : {KyFaultGridBuses, KyFaultGridLines, KyFaultGridGens, KyFaultGridLoads, KyFaultGridShunts})
    make(InfoOf(kind).LayoutName, InfoOf(kind).LayoutID, RecordClassOf(kind));
  make("FaultMutualImpedance", KyGridFaultMutualImpedance, TMutualImpSC::StaticClass());
}

// ---------------------------------------------------------------------------------------
// Fault data grids

TKyFaultDataStringGrid::TKyFaultDataStringGrid(TFaultGridKind kind, TPowerSystem* ps, int columnWidth)
    : TKyDataModelStringGrid(columnWidth, ProgramLayout(InfoOf(kind).LayoutID), &RecordClassOf(kind), nullptr, ps),
      kind_(kind),
      case_(ps),
      defaultWidth_(columnWidth) {}

std::string TKyFaultDataStringGrid::PasteID() const { return InfoOf(kind_).PasteID; }

void TKyFaultDataStringGrid::RefreshData() {
  const TFaultGridInfo& info = InfoOf(kind_);
  // Lines and generators have no Unit in the table, so their holder caption is not touched here.
  if (info.Unit) {
    // The records the grid holds, told apart while an advanced filter chooses them.
    const bool advanced = dynamic_cast<const TFilter*>(GetFilter()) != nullptr;
    KeepCaption = true;
    // The filter state is part of the caption key: the bus grid looks up "KYS_BMC_BusRecords"
    // normally and "KYS_BMC_BusRecordsadvancedfilter" under an advanced filter, so both captions
    // must exist.
    SetHolderCaption(GetBmcText(info.Unit, std::string(info.CaptionKey) + (advanced ? "advancedfilter" : "")));
  }
  TKyDataModelStringGrid::RefreshData();
}

// Builds the default columns from the kind's table row. For buses the entries give number, name,
// three voltages and three angles, which makes eight columns after the row header.
void TKyFaultDataStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  for (const TFaultGridInfo::TColumn& c : InfoOf(kind_).Columns) {
    // The first entry without a name marks the end of the used ones; the lines kind fills all six
    // and ends the loop by itself.
    if (!c.Variable) break;
    // First and Last are both included, so 0 to 2 makes three columns, one per phase.
    for (int location = c.First; location <= c.Last; ++location)
      AddColumn(layout, c.Variable, location, c.Width > 0 ? c.Width : defaultWidth_, c.Decimals);
  }
  // The lines row of the table has no entry left for the currents, so their six columns are added
  // here, after the others.
  if (kind_ == KyFaultGridLines)  // phase currents at the from end (0-2) and the to end (3-5)
    for (int location = 0; location <= 5; ++location) AddColumn(layout, "ABCPhaseI", location, 90, 5);
}

void TKyFaultDataStringGrid::SetLocalMenuOptions() {
  // The base call comes first because the items must be in the menu before they can be hidden.
  TKyDataModelStringGrid::SetLocalMenuOptions();
  ShowMenuItems(*this, {"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll"}, false);
}

// ---------------------------------------------------------------------------------------
// Sequence matrices

TKySequenceMatrix::TKySequenceMatrix(int sequence, TPowerSystem* ps)
    : TKyDataModelStringGrid(75, nullptr, &TBus::StaticClass(), nullptr, ps), sequence_(sequence), case_(ps) {
  // The base constructor is given no layout, so the grid is told here which field its matrix cells
  // show; ApplyLayout repeats this each time.
  SetMatrixField(true, MatrixField());
}

// Picks the field id by sequence. A sequence outside 0 to 2 falls back to the positive one, as in
// PasteID, which keeps the array index in range.
std::uint16_t TKySequenceMatrix::MatrixField() const {
  static constexpr std::array<std::uint16_t, 3> fields{1057, 1058, 1059};
  return fields[static_cast<std::size_t>(sequence_ < 0 || sequence_ > 2 ? 0 : sequence_)];
}

std::string TKySequenceMatrix::PasteID() const {
  static const char* const names[] = {"Positive Sequence", "Negative Sequence", "Zero Sequence"};
  return names[sequence_ < 0 || sequence_ > 2 ? 0 : sequence_];
}

void TKySequenceMatrix::ApplyLayout(bool fillHeaders) {
  SetMatrixField(true, MatrixField());
  // The bus count is read again at each call, so the matrix columns follow buses added or removed
  // since the last layout. Both settings are made before the base lays out the columns; without a
  // case there are no matrix columns.
  SetLvMatrixCols(case_ ? case_->BusCount() : 0);
  TKyDataModelStringGrid::ApplyLayout(fillHeaders);
}

void TKySequenceMatrix::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, defaultWidth_, 2, 8);
  AddColumn(layout, "BusNum", 0, defaultWidth_, 2);
  AddColumn(layout, "BusName", 0, defaultWidth_, 2);
  // A single matrix column is stored in the layout; the count set in ApplyLayout provides for one
  // per bus.
  layout.AddColumn(MatrixField(), 1, false, 100, 2, 8);
}

void TKySequenceMatrix::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  ShowMenuItems(*this, {"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll"}, false);
  // The lookup keeps a second call from adding the item twice. The handler holds a plain pointer
  // to this grid, so the menu item must not be run after the grid is gone.
  if (!LocalMenu().Find("KYS_PMI_SaveYBusinMatlabFormat"))
    LocalMenu().Add("KYS_PMI_SaveYBusinMatlabFormat", GetPmiText("SequenceMatrices", "KYS_PMI_SaveYBusinMatlabFormat"),
                    [this] { SaveMatrixAsMatlab(); });
}

// Writes without any user interface and reports through errorText. A missing case, solver or
// matrix ends in the same message, before the file is touched.
bool TKySequenceMatrix::SaveMatrixAsMatlab(const std::string& fileName, std::string& errorText) const {
  const IKyFaultSolver* solver = case_ ? case_->GetFaultSolver() : nullptr;
  const TYBus* matrix = solver ? solver->SequenceMatrixOf(sequence_) : nullptr;
  if (!matrix) {
    errorText = "There is no sequence matrix of a fault calculation to save.";
    return false;
  }
  return WriteFileSafely(fileName, YBusMatlabText(*case_, *matrix, false), errorText);
}

bool TKySequenceMatrix::SaveMatrixAsMatlab() {
  const std::optional<std::string> file = KyGridFrontEnd().ChooseSaveFile("MATLAB file (*.m)|*.m", "m");
  // A cancelled file choice ends quietly; only a failed save shows a message.
  if (!file) return false;
  std::string error;
  if (SaveMatrixAsMatlab(*file, error)) return true;
  KyShowMessage(UTF8ToWide(error), true);
  return false;
}

// ---------------------------------------------------------------------------------------
// Mutual couplings

TMutImpStringGrid::TMutImpStringGrid(TPowerSystem* ps, int columnWidth)
    : TKyDataModelStringGrid(columnWidth, ProgramLayout(KyGridFaultMutualImpedance), &TMutualImpSC::StaticClass(),
                             nullptr, ps),
      case_(ps),
      defaultWidth_(columnWidth) {}

// Collects plain pointers to the records in the case's list, so they are good only while those
// records exist. Without a case or a list the grid is empty.
std::vector<TKyObject*> TMutImpStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (const TSCMutualImpList* list = case_ ? case_->MutualImpedanceList() : nullptr)
    for (int k = 0; k < list->Count(); ++k) records.push_back(list->GetItem(k));
  return records;
}

void TMutImpStringGrid::RefreshData() {
  // Marking the records as changed first makes the base refresh collect them again; without it,
  // records added to or removed from the list could be missed.
  MarkRecordsChanged();
  TKyDataModelStringGrid::RefreshData();
}

std::string TMutImpStringGrid::PasteID() const { return "Zero Sequence Mutual Impedance Records"; }

// The first six columns after the row header are the two lines, each as two bus numbers and a
// circuit. PasteGetObject needs all six to identify a record, so a layout without one of them
// cannot serve as a paste target.
void TMutImpStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  AddColumn(layout, "BusNum", 0, 80, 2);
  AddColumn(layout, "BusNum", 1, 80, 2);
  AddColumn(layout, "LineCircuit", 0, 50, 2);
  AddColumn(layout, "BusNum", 2, 80, 2);
  AddColumn(layout, "BusNum", 3, 80, 2);
  AddColumn(layout, "LineCircuit", 1, 50, 2);
  AddColumn(layout, "LineR", 0, defaultWidth_, 5);
  AddColumn(layout, "LineX", 0, defaultWidth_, 5);
  for (int location = 0; location < 4; ++location) AddColumn(layout, "CustomSingle", location, defaultWidth_, 3);
}

void TMutImpStringGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  ShowMenuItems(*this, {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog", "KYS_PMI_Find"}, true);
}

int TMutImpStringGrid::FindBranchRow(const TTRLine& branch) const {
  const int count = RecordCount();
  for (int step = 1; step <= count; ++step) {
    // Rows count from 1 and wrap after the last. With 5 records and row 3 current the order is 4,
    // 5, 1, 2, 3, so the current row is tried last. With no records the loop does not run and the
    // remainder is not taken.
    const int row = (CurrentRow() + step - 1) % count + 1;
    const auto* record = dynamic_cast<const TMutualImpSC*>(GetRecord(row));
    if (!record) continue;
    const int position = record->MatchBranch(branch);
    if (position == 0 || position == 2) return row;
  }
  return 0;
}

void TMutImpStringGrid::DoFind() {
  if (!case_) return;
  std::vector<TKyObject*> branches;
  for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch()) branches.push_back(b);
  const auto* branch = dynamic_cast<const TTRLine*>(KyGridFrontEnd().ChooseObject(branches));
  if (!branch) return;
  // Row 0 means no coupling names the branch, and the current cell then stays where it is.
  if (const int row = FindBranchRow(*branch)) SetCurrentCell(CurrentCol(), row);
}

// Common path of insert and edit; null asks the editor for a new record. The grid refreshes even
// when nothing was saved, and without an Editor the call counts as not saved.
void TMutImpStringGrid::Edit(TMutualImpSC* record) {
  lastSaved_ = Editor ? Editor(record) : false;
  RefreshData();
}

void TMutImpStringGrid::DoInsert() { Edit(nullptr); }

// Opens the dialog that fits the record's actual class, not the grid's kind, then refreshes the
// grid to show edits. Branches have a dialog call of their own; the others are described to the
// front end by bus number and, except for buses, an ID.
void TKyFaultDataStringGrid::DoShowDialog() {
  TKyObject* record = GetRecord(CurrentRow());
  if (!record || !case_) return;
  if (auto* branch = dynamic_cast<TTRLine*>(record)) {
    ShowBranchDialog(case_, branch, nullptr);
    RefreshData();
    return;
  }
  TKyCaseDialogRequest request;
  request.Case = case_;
  request.Record = record;
  const bool run = IsRunMode();
  if (auto* bus = dynamic_cast<TBus*>(record)) {
    request.Dialog = std::string(run ? case_dialog::BusInformation : case_dialog::BusOptions);
    request.BusNumber = bus->GetBusNum();
  } else if (auto* gen = dynamic_cast<TGen*>(record)) {
    request.Dialog = std::string(run ? case_dialog::GenInformation : case_dialog::GenOptions);
    request.ID = gen->GetID();
    // An element without a bus is requested with bus number 0.
    request.BusNumber = gen->GetBus() ? gen->GetBus()->GetBusNum() : 0;
  } else if (auto* load = dynamic_cast<TBusLoad*>(record)) {
    request.Dialog = std::string(run ? case_dialog::LoadInformation : case_dialog::LoadOptions);
    request.ID = load->GetID();
    request.BusNumber = load->GetBus() ? load->GetBus()->GetBusNum() : 0;
  } else if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(record)) {
    request.Dialog = std::string(run ? case_dialog::ShuntInformation : case_dialog::ShuntOptions);
    request.ID = shunt->GetID();
    request.BusNumber = shunt->GetBus() ? shunt->GetBus()->GetBusNum() : 0;
  } else {
    return;
  }
  KyShowCaseDialog(request);
  RefreshData();
}

void TMutImpStringGrid::DoShowDialog() {
  if (auto* record = dynamic_cast<TMutualImpSC*>(GetRecord(CurrentRow()))) Edit(record);
}

// Answers whether the list removed the record; false without a case or a list.
bool TMutImpStringGrid::DeleteRecord(TKyObject* record) {
  TSCMutualImpList* list = case_ ? case_->MutualImpedanceList() : nullptr;
  return list && list->Remove(dynamic_cast<const TMutualImpSC*>(record));
}

// Finds the mutual record a pasted row refers to and creates none. It first checks that the paste
// has all key columns and only then looks at values, so a call with null values works as a check
// of the columns alone.
TKyObject* TMutImpStringGrid::PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                                             std::string& reason, bool& created, bool& found) {
  created = false;
  found = false;
  keyKind = 0;
  static const std::array<std::pair<const char*, int>, 6> keys{
      {{"BusNum", 0}, {"BusNum", 1}, {"LineCircuit", 0}, {"BusNum", 2}, {"BusNum", 3}, {"LineCircuit", 1}}};
  std::array<std::string, 6> texts;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(keys[k].first);
    const int index = field ? PasteFieldIndex(*field, keys[k].second) : -1;
    if (index < 0) {
      reason = "the key fields of the mutual impedance record are missing";
      return nullptr;
    }
    // A row too short to reach a key column leaves that text empty, which reads as 0 for a bus
    // number.
    if (values && index < static_cast<int>(values->size())) texts[k] = std::string(TrimBlankView((*values)[static_cast<std::size_t>(index)]));
  }
  // Set once all six columns are present, before the search, so true with a null result means that
  // the keys were there but no record was returned.
  found = true;
  const TSCMutualImpList* list = case_ ? case_->MutualImpedanceList() : nullptr;
  if (!list || !values) return nullptr;
  // Text that does not start with a number gives 0, and trailing text is ignored: "12 A" gives 12.
  auto number = [](const std::string& text) { return std::atoi(text.c_str()); };
  return list->Find(number(texts[0]), number(texts[1]), texts[2], number(texts[3]), number(texts[4]), texts[5]);
}

}  // namespace ky
