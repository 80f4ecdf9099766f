// The contingency violation matrices window and its grids (see CTGViolationMatricesWindow.h).
#include "analysis/contingency/forms/CTGViolationMatricesWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "network/ElementFieldRow.h"

namespace ky {

namespace {

// Shows limit violations as tables, one with a row per contingency and three with a row per
// branch, bus or interface. The window's button runs Process on one shared set of matrices, then
// has each grid rebuild its rows and columns from it. A cell is addressed by field number, which
// picks a column group, and location, which is the index into that group's list of names. The row
// classes point at the name lists inside the matrices instead of copying them, so the matrices
// must stay in place as long as the grids are used.
constexpr std::uint16_t kWhoAmI = 499;
constexpr std::uint16_t kLinePercent = 138;
constexpr std::uint16_t kBusPUVolt = 3;
constexpr std::uint16_t kFGPercent = 185;
constexpr int kDigits = 8;
constexpr int kValueWidth = 75;

// Describes a row to the grid: one text field for the name, then one real field per column group.
// The number of columns is not settled here, because the name lists change with each run;
// SGGetFieldAvail looks up their length when asked. The columns are only read, since the row class
// moves them into its own member after its base has been built from this result.
TKyObjectClassSpec RowSpec(std::string className, const std::vector<TViolationMatrixColumns>& columns) {
  TKyObjectClassSpec spec;
  spec.ClassName = std::move(className);
  TKyFieldDef name = ElementFieldRow(kWhoAmI, TKyFieldValueType::Text, 0, KyAuthorityNever);
  name.GetText = [](const TKyObject& o, int) { return static_cast<const TObjectViolationTableRow&>(o).Name(); };
  spec.Fields.push_back(std::move(name));
  for (const TViolationMatrixColumns& group : columns) {
    TKyFieldDef value = ElementFieldRow(group.FieldType, TKyFieldValueType::Real, INT_MAX, KyAuthorityNever);
    // The number is copied so that the lambda does not hold a reference to the loop's group, which
    // it outlives.
    const std::uint16_t field = group.FieldType;
    value.GetReal = [field](const TKyObject& o, int location) {
      // The cast is unchecked, so a field of this specification may only be read from a
      // TObjectViolationTableRow.
      return static_cast<const TObjectViolationTableRow&>(o).Cell(field, location);
    };
    spec.Fields.push_back(std::move(value));
  }
  return spec;
}

std::u16string NameCaption(std::string_view text) { return UTF8ToWide(std::string(text)); }

}  // namespace

// ---- Rows ----

TViolationMatrixRowClass::TViolationMatrixRowClass(std::string className, std::u16string nameHeader,
                                                   std::vector<TViolationMatrixColumns> columns)
    : TKyObjectClass(RowSpec(std::move(className), columns)),
      nameHeader_(std::move(nameHeader)),
      columns_(std::move(columns)) {}

// Gives the header of one column and, in highestLocation, the last valid location of its field.
// With three names in the group, highestLocation is 2, location 2 gives the third name and
// location 3 an empty text. An empty group gives -1, while the name field and unknown fields give
// 0.
std::u16string TViolationMatrixRowClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                         int& highestLocation, const IKyObjectDataModel*) const {
  highestLocation = 0;
  if (fieldType == kWhoAmI) return nameHeader_;
  for (const TViolationMatrixColumns& group : columns_) {
    if (group.FieldType != fieldType) continue;
    // The list is read through the pointer on each call, so new names show up without building the
    // row class again.
    const auto count = static_cast<int>(group.Names->size());
    highestLocation = count - 1;
    return location >= 0 && location < count ? UTF8ToWide((*group.Names)[static_cast<std::size_t>(location)])
                                              : std::u16string();
  }
  return {};
}

std::u16string TViolationMatrixRowClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                        const IKyObjectDataModel* model) const {
  int highest = 0;
  return SGGetFieldAvail(fieldType, location, highest, model);
}

// The values hold one inner vector per column group, in the order of the class's Columns(). The
// row keeps only a pointer to its class, which must therefore outlive it.
TObjectViolationTableRow::TObjectViolationTableRow(const TViolationMatrixRowClass& cls, std::string name,
                                                   std::vector<std::vector<double>> values)
    : class_(&cls), name_(std::move(name)), values_(std::move(values)) {}

// Finds the group by field number, then the value by location. A row with fewer groups or fewer
// values than the class has columns is allowed: with two values in the group, location 2 gives
// KyViolationMatrixNoValue instead of reading past the end. The first group with the number wins,
// so one class must not use a field number twice.
double TObjectViolationTableRow::Cell(std::uint16_t fieldType, int location) const {
  const auto& groups = class_->Columns();
  for (std::size_t g = 0; g < groups.size() && g < values_.size(); ++g) {
    if (groups[g].FieldType != fieldType) continue;
    const std::vector<double>& cells = values_[g];
    return location >= 0 && location < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(location)]
                                                                       : KyViolationMatrixNoValue;
  }
  return KyViolationMatrixNoValue;
}

std::string TObjectViolationTableRow::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                     std::uint8_t decimals, int reserved) const {
  if (fieldType == kWhoAmI) return name_;
  // The loop only tests whether the field belongs to this class. Note that the cell text takes
  // decimals before width, the reverse of this method's own order.
  for (const TViolationMatrixColumns& group : class_->Columns())
    if (group.FieldType == fieldType) return ViolationMatrixCellText(Cell(fieldType, location), decimals, width);
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// ---- Grids ----

TObjectViolationTableViewerStringGrid::TObjectViolationTableViewerStringGrid(
    TPowerSystem* ps, std::unique_ptr<TViolationMatrixRowClass> rowClass, int nameWidth)
    : TKyStringGridPS(kValueWidth, nullptr, rowClass.get(), ps), rowClass_(std::move(rowClass)), nameWidth_(nameWidth) {}

TObjectViolationTableViewerStringGrid::~TObjectViolationTableViewerStringGrid() = default;

// The rows are replaced first because SetDefaultData looks at whether there are any before it adds
// value columns. The layout is applied next, and only then are the records marked changed and read
// again. The old row objects are gone after the first line, so pointers taken from Row() earlier
// must not be used any more.
void TObjectViolationTableViewerStringGrid::Rebuild(const TCTGViolationMatrices& matrices) {
  rows_ = BuildRows(matrices);
  SetDefaultData(*Layout());
  ApplyLayout(true);
  MarkRecordsChanged();
  RefreshData();
  // Element descriptions are long: the name column widens so that none is cut.
  const int needed = MeasureColumnWidth(1);
  // The column only ever grows: SetDefaultData keeps the name column on later runs, and a width
  // that already suffices is left alone.
  if (needed > ColWidth(1)) SetColWidth(1, needed);
}

// Works in two ways. A layout with at most one column gets the fixed column and the name column
// and nothing more. A later call keeps those two and replaces everything after them, so columns of
// the previous run do not pile up.
void TObjectViolationTableViewerStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  if (layout.ColumnCount() <= 1) {
    InitCustDefaults(layout);
    layout.AddColumn(0, 0, false, 40, 0, 0);
    layout.AddColumn(kWhoAmI, 0, false, nameWidth_, 0, 0);
    return;
  }
  while (layout.ColumnCount() > 2) layout.DeleteColumn(layout.ColumnCount() - 1);
  // Without rows the grid keeps just its first two columns, even if the name lists are filled.
  if (rows_.empty()) return;
  // The location of each column is its index in the name list, the same index Cell uses for the
  // value. Three branches, two buses and one interface give six value columns, eight columns in
  // all.
  for (const TViolationMatrixColumns& group : rowClass_->Columns())
    for (std::size_t i = 0; i < group.Names->size(); ++i)
      layout.AddColumn(group.FieldType, static_cast<int>(i), false, kValueWidth, group.Decimals, kDigits);
}

void TObjectViolationTableViewerStringGrid::ApplyLayout(bool fillHeaders) {
  // The fixed column and the names stay in view while the value columns scroll.
  if (TKyStringGridCust* layout = Layout()) layout->SetFrozenColumns(layout->ColumnCount() > 2 ? 2 : 0);
  // The frozen count is put into the layout before the base class applies it. With no value
  // columns it is 0, as there is nothing to scroll.
  TKyStringGridPS::ApplyLayout(fillHeaders);
}

void TObjectViolationTableViewerStringGrid::SetLocalMenuOptions() {
  // The base class sets up its menu first; the three items are hidden afterwards.
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ShowDialog", "KYS_PMI_DefineExpression", "KYS_PMI_Load"}, false);
}

std::u16string TObjectViolationTableViewerStringGrid::GetPrintTitle() const {
  return GetBmcText("CtgViolDiag", "KYS_BMC_ContingencyViolationMatrices");
}

// The unchecked cast holds because SourceRecords hands the grid nothing but rows of this type.
const TObjectViolationTableRow* TObjectViolationTableViewerStringGrid::Row(int row) const {
  return static_cast<const TObjectViolationTableRow*>(GetRecord(row));
}

// The grid gets plain pointers in the order the rows were built, while rows_ keeps ownership. They
// are good until the next Rebuild.
std::vector<TKyObject*> TObjectViolationTableViewerStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  records.reserve(rows_.size());
  for (const auto& row : rows_) records.push_back(row.get());
  return records;
}

// The addresses of the name lists are stored, so m must be the long-lived object that Process
// fills, not a temporary. The groups stand in the order branches, buses, interfaces, which
// BuildRows has to repeat.
TContingencyViolationTableViewerStringGrid::TContingencyViolationTableViewerStringGrid(TPowerSystem* ps,
                                                                                       const TCTGViolationMatrices& m)
    : TObjectViolationTableViewerStringGrid(
          ps,
          std::make_unique<TViolationMatrixRowClass>(
              "TContingencyViolationTableRow", NameCaption("Contingency"),
              std::vector<TViolationMatrixColumns>{{kLinePercent, &m.BranchNames, 2},
                                                   {kBusPUVolt, &m.BusNames, 4},
                                                   {kFGPercent, &m.InterfaceNames, 2}}),
          175) {}

// Values are matched to column groups by position alone. Swapping two of the vectors here would
// show, say, bus values under branch names with no error.
std::vector<std::unique_ptr<TObjectViolationTableRow>> TContingencyViolationTableViewerStringGrid::BuildRows(
    const TCTGViolationMatrices& m) const {
  std::vector<std::unique_ptr<TObjectViolationTableRow>> rows;
  for (const auto& row : m.ContingencyRows)
    rows.push_back(std::make_unique<TObjectViolationTableRow>(
        RowClass(), row.Name, std::vector<std::vector<double>>{row.BranchValues, row.BusValues, row.InterfaceValues}));
  return rows;
}

namespace {

// Element tables have a single column group, so each row's values are wrapped as the one inner
// vector that Cell expects.
std::vector<std::unique_ptr<TObjectViolationTableRow>> ElementRows(
    const TViolationMatrixRowClass& cls, const std::vector<TCTGViolationMatrices::TElementRow>& source) {
  std::vector<std::unique_ptr<TObjectViolationTableRow>> rows;
  for (const auto& row : source)
    rows.push_back(std::make_unique<TObjectViolationTableRow>(cls, row.Name, std::vector<std::vector<double>>{row.Values}));
  return rows;
}

// Takes the names by reference and keeps their address, so the caller must pass a list that lives
// as long as the class.
std::unique_ptr<TViolationMatrixRowClass> ElementRowClass(const char* className, const char* header,
                                                          std::uint16_t field, const std::vector<std::string>& names) {
  return std::make_unique<TViolationMatrixRowClass>(className, NameCaption(header),
                                                    std::vector<TViolationMatrixColumns>{{field, &names, 2}});
}

}  // namespace

// The table turned round: rows are branches and columns are contingencies, with the names taken
// from a list kept for branches alone.
TBranchContingencyViolationStringGrid::TBranchContingencyViolationStringGrid(TPowerSystem* ps,
                                                                             const TCTGViolationMatrices& m)
    : TObjectViolationTableViewerStringGrid(
          ps, ElementRowClass("TBranchViolationTableRow", "Branch", kLinePercent, m.BranchContingencyNames), 175) {}

// The rows must come from the same matrices object whose name list the constructor stored, or
// values and headers would not belong together.
std::vector<std::unique_ptr<TObjectViolationTableRow>> TBranchContingencyViolationStringGrid::BuildRows(
    const TCTGViolationMatrices& m) const {
  return ElementRows(RowClass(), m.BranchRows);
}

// The name column starts at the width of a value column; Rebuild widens it when a name needs more
// room.
TBusContingencyViolationStringGrid::TBusContingencyViolationStringGrid(TPowerSystem* ps, const TCTGViolationMatrices& m)
    : TObjectViolationTableViewerStringGrid(
          ps, ElementRowClass("TBusViolationTableRow", "Bus", kBusPUVolt, m.BusContingencyNames), kValueWidth) {}

std::vector<std::unique_ptr<TObjectViolationTableRow>> TBusContingencyViolationStringGrid::BuildRows(
    const TCTGViolationMatrices& m) const {
  return ElementRows(RowClass(), m.BusRows);
}

// Built like the bus table, with the interface field number tying its single group of columns to
// its cells.
TInterfaceContingencyViolationStringGrid::TInterfaceContingencyViolationStringGrid(TPowerSystem* ps,
                                                                                   const TCTGViolationMatrices& m)
    : TObjectViolationTableViewerStringGrid(
          ps, ElementRowClass("TInterfaceViolationTableRow", "Interface", kFGPercent, m.InterfaceContingencyNames),
          kValueWidth) {}

std::vector<std::unique_ptr<TObjectViolationTableRow>> TInterfaceContingencyViolationStringGrid::BuildRows(
    const TCTGViolationMatrices& m) const {
  return ElementRows(RowClass(), m.InterfaceRows);
}

// ---- The window ----

namespace {

// Returns the common base type so that the window can hold and rebuild the four grids alike.
// AfterConstruction runs on the finished object, and the display is refreshed once so that the
// grid can be shown before any results are processed.
template <class TGrid>
std::unique_ptr<TObjectViolationTableViewerStringGrid> CTGViolationMatricesWindowMakeGrid(TPowerSystem& ps, const TCTGViolationMatrices& m) {
  auto grid = std::make_unique<TGrid>(&ps, m);
  grid->AfterConstruction();
  grid->RefreshDisplay();
  return grid;
}

}  // namespace

// Opening the window processes nothing; the tables have no rows until the button is pressed.
TfrmContingencyViolationTableViewer::TfrmContingencyViolationTableViewer(QWidget* owner, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner), ps_(&ps) {
  setWindowTitle("Contingency Violation Matrices");
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* explanation = new QLabel(
      "Process Contingency results will go through the existing contingency analysis tool results and build "
      "tables showing the limit violation values for all violated lines and interfaces.",
      this);
  explanation->setWordWrap(true);
  top->addWidget(explanation, 1);
  auto* show = new QGroupBox(this);
  auto* showLayout = new QVBoxLayout(show);
  // Both radio buttons share the group box as parent, which makes them exclusive, so Choices()
  // need only ask this one.
  percentage_ = new QRadioButton("Percentage", show);
  actualFlow_ = new QRadioButton("Actual Flow", show);
  percentage_->setChecked(true);
  showLayout->addWidget(percentage_);
  showLayout->addWidget(actualFlow_);
  top->addWidget(show);
  auto* boxes = new QVBoxLayout;
  branchesBox_ = new QCheckBox("Process Branches", this);
  busesBox_ = new QCheckBox("Process Buses", this);
  interfacesBox_ = new QCheckBox("Process Interfaces", this);
  for (QCheckBox* box : {branchesBox_, busesBox_, interfacesBox_}) {
    box->setChecked(true);
    boxes->addWidget(box);
  }
  top->addLayout(boxes);
  process_ = new QPushButton("Process Contingency Results", this);
  top->addWidget(process_, 0, Qt::AlignTop);
  layout->addLayout(top);

  // The grids keep addresses inside matrices_, and the views below keep references to the grids,
  // so they are set up in this order.
  contingencies_ = CTGViolationMatricesWindowMakeGrid<TContingencyViolationTableViewerStringGrid>(ps, matrices_);
  branches_ = CTGViolationMatricesWindowMakeGrid<TBranchContingencyViolationStringGrid>(ps, matrices_);
  buses_ = CTGViolationMatricesWindowMakeGrid<TBusContingencyViolationStringGrid>(ps, matrices_);
  interfaces_ = CTGViolationMatricesWindowMakeGrid<TInterfaceContingencyViolationStringGrid>(ps, matrices_);
  pages_ = new QTabWidget(this);
  pages_->addTab(new TKyStringGridView(*contingencies_, pages_), "Contingencies");
  pages_->addTab(new TKyStringGridView(*branches_, pages_), "Branches");
  pages_->addTab(new TKyStringGridView(*buses_, pages_), "Buses");
  pages_->addTab(new TKyStringGridView(*interfaces_, pages_), "Interfaces");
  pages_->setCurrentIndex(0);
  layout->addWidget(pages_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* close = new QPushButton("Close", this);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  connect(process_, &QPushButton::clicked, this, [this] { btnProcessResultsClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(760, 460);
}

// The grids are members and would be destroyed before the base class deletes the child widgets,
// leaving the views with dead references. Deleting pages_ here also takes it off the window's list
// of children, so it is not deleted twice.
TfrmContingencyViolationTableViewer::~TfrmContingencyViolationTableViewer() {
  delete pages_;  // the views before the grids they show
  pages_ = nullptr;
}

TCTGViolationMatrixChoices TfrmContingencyViolationTableViewer::Choices() const {
  TCTGViolationMatrixChoices choices;
  choices.Percentage = percentage_->isChecked();
  choices.Branches = branchesBox_->isChecked();
  choices.Buses = busesBox_->isChecked();
  choices.Interfaces = interfacesBox_->isChecked();
  return choices;
}

// All four grids are rebuilt even when a kind is unticked. Their headers read the shared name
// lists directly, so a grid left out would show old rows under new names.
void TfrmContingencyViolationTableViewer::btnProcessResultsClick() {
  matrices_.Process(*ps_, Choices());
  for (auto* grid : {contingencies_.get(), branches_.get(), buses_.get(), interfaces_.get()}) grid->Rebuild(matrices_);
}

}  // namespace ky
