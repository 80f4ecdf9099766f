// The bus marginal loss sensitivity form and its grids (see LossSensForm.h).
#include "analysis/sensitivity/forms/LossSensForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "analysis/sensitivity/forms/SensitivityFormTexts.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "objects/GridLayoutContainer.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Lets the user pick a loss function, mark areas, run the loss sensitivity calculation and read
// the results by bus or by generator. The window keeps no copy of its settings: the function lives
// in TTesSolutionOptions and the include flags in the areas, so clicks write there at once and
// FillLossAreaGrid reads them back. CalculateNow hands the stored function to
// CalculateLossSensitivities, then redraws the area list and the page in front. The other page is
// refreshed when the user turns to it. The layouts must be registered before the two grids are
// constructed, since the grid constructors ask for them by number.
constexpr int kLayoutBusLoss = 22, kLayoutGenLoss = 113;
// The page shown last, while the program runs.
int lastPage = TKyLossSensForm::Buses;

// A layout is created only while its number has none, so opening the form again reuses what the
// container already holds.
void RegisterLossLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  if (!layouts.LayoutOfGrid(kLayoutBusLoss)) layouts.CreateLayout("BusLossSens", kLayoutBusLoss, &TBus::StaticClass());
  if (!layouts.LayoutOfGrid(kLayoutGenLoss)) layouts.CreateLayout("GenLossSensitivity", kLayoutGenLoss, &TGen::StaticClass());
}

// The include column shows these two texts. FillLossAreaGrid compares cells against them and
// AreaCellClicked writes them, so both must use the same pair.
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

}  // namespace

TKyBusLossStringGrid::TKyBusLossStringGrid(TPowerSystem* ps)
    : TKyBusStringGrid(ps, 85, KyProgramLayout(kLayoutBusLoss), false) {}

void TKyBusLossStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 65, 4}, {"BusName", 0, 82, 4}, {"AreaNum", 0, 65, 4}, {"AreaName", 0, 82, 4},
                       {"BusLossSensMW", 0, KyDefaultWidth, 4}, {"BusPenaltyFactor", 0, KyDefaultWidth, 4},
                       {"BusLossSensMVR", 0, KyDefaultWidth, 4}},
                      defaultColumnWidth_, true);
}

TKyGenLossStringGrid::TKyGenLossStringGrid(TPowerSystem* ps) : TKyGenStringGrid(ps, 85, KyProgramLayout(kLayoutGenLoss)) {}

// The sensitivity and penalty columns use the same field names as the bus grid, here set beside
// the generator's status, output and limits.
void TKyGenLossStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 2}, {"BusName", 0, KyDefaultWidth, 2}, {"GenID", 0, 50, 4},
                       {"GenStatus", 0, 60, 2}, {"BusLossSensMW", 0, KyDefaultWidth, 4},
                       {"BusPenaltyFactor", 0, KyDefaultWidth, 4}, {"GenMW", 0, KyDefaultWidth, 2},
                       {"GenMWMin", 0, KyDefaultWidth, 2}, {"GenMWMax", 0, KyDefaultWidth, 2}, {"GenMVR", 0, KyDefaultWidth, 2}},
                      defaultColumnWidth_, true);
}

// The order matters: layouts before grids, grids before their views, the first fill and page
// choice before the page signal is connected, and the case listener last, when all that its
// callback touches exists.
TKyLossSensForm::TKyLossSensForm(QWidget* owner, TPowerSystem& ownerCase) : QWidget(owner), case_(ownerCase) {
  setWindowTitle("Bus Marginal Loss Sensitivities");
  setWindowFlag(Qt::Window, true);  // a window of its own also when the main window owns it
  RegisterLossLayouts();

  auto* specify = new QGroupBox("Specify Loss Function ", this);
  auto* specifyLayout = new QHBoxLayout(specify);
  auto* functionFrame = new QGroupBox("Loss Function Type", specify);
  auto* functionLayout = new QVBoxLayout(functionFrame);
  function_ = new QButtonGroup(functionFrame);
  // The position in this list becomes the button id and the stored loss function, so the order
  // must match the option's values. "Each Area or Superarea" is at index 3, and clicking it stores
  // 3.
  const char* functions[] = {"Do Not Calculate Bus Loss Sensitivities", "Each Electrical Island", "Each Area",
                             "Each Area or Superarea", "Areas Selected on Loss Sensitivity Form",
                             "User-Specified (leave at present values)"};
  for (int i = 0; i < 6; ++i) {
    auto* button = new QRadioButton(functions[i], functionFrame);
    function_->addButton(button, i);
    functionLayout->addWidget(button);
  }
  auto* areaFrame = new QGroupBox("Areas", specify);
  auto* areaLayout = new QVBoxLayout(areaFrame);
  areas_ = new QTableWidget(0, 3, areaFrame);
  areas_->setHorizontalHeaderLabels({"Number", "Name", "Include"});
  areas_->verticalHeader()->hide();
  areas_->setColumnWidth(0, 65);
  areas_->setColumnWidth(1, 80);
  areas_->setColumnWidth(2, 65);
  // Typing into cells is off; the include flag changes through AreaCellClicked.
  areas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A block of neighbouring rows can be selected, so that one click on an include cell sets them
  // together.
  areas_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  areaLayout->addWidget(areas_);
  specifyLayout->addWidget(functionFrame);
  specifyLayout->addWidget(areaFrame, 1);

  auto* calculate = new QPushButton("Calculate Bus Marginal Loss Sensitivities", this);
  calculate->setDefault(true);
  auto* commands = new QVBoxLayout;
  commands->addWidget(calculate);
  commands->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(specify, 1);
  top->addLayout(commands);

  grids_[Buses] = std::make_unique<TKyBusLossStringGrid>(&case_);
  grids_[Generators] = std::make_unique<TKyGenLossStringGrid>(&case_);
  pages_ = new QTabWidget(this);
  const char* tabs[] = {"Buses", "Just Generators"};
  for (int page = 0; page < PageCount; ++page) {
    grids_[page]->AfterConstruction();
    pages_->addTab(new TKyStringGridView(*grids_[page], pages_), tabs[page]);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pages_, 1);

  // idClicked comes from user clicks and not from setChecked, so SetLossFunction and
  // FillLossAreaGrid can check a button without starting this handler again.
  connect(function_, &QButtonGroup::idClicked, this, [this](int id) { SetLossFunction(id); });
  // Emitted when the left button is released over a cell.
  connect(areas_, &QTableWidget::cellClicked, this, [this](int row, int column) { AreaCellClicked(row, column); });
  connect(calculate, &QPushButton::clicked, this, [this] { CalculateNow(); });

  FillLossAreaGrid();
  // Restored before currentChanged is connected, so the handler does not run for it; the explicit
  // refresh further down does the first fill.
  pages_->setCurrentIndex(lastPage);
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    lastPage = page;
    RefreshActiveGrid();
  });
  RefreshActiveGrid();
  // A case change can alter the areas as well as the results, so both the list and the visible
  // grid are redone. The responder is kept so that the destructor can end the listening.
  responder_ = KyListenToCaseChanges(this, [this] {
    FillLossAreaGrid();
    RefreshActiveGrid();
  });
  resize(1000, 640);
}

// Listening ends first, so that no case change reaches widgets being torn down. The tabs are
// deleted by hand because the grids are members and would be destroyed before the QWidget base
// deletes its children.
TKyLossSensForm::~TKyLossSensForm() {
  KyStopCaseChanges(responder_);
  // The views go before the grids they show.
  delete pages_;
}

// Gives -1 when no button is checked.
int TKyLossSensForm::LossFunctionChosen() const { return function_->checkedId(); }

void TKyLossSensForm::SetLossFunction(int function) {
  // An id without a button ends here, with the option and the grid left as they were.
  QAbstractButton* button = function_->button(function);
  if (!button) return;
  button->setChecked(true);
  TTesSolutionOptions::setLossSenseFunc(function);
  RefreshActiveGrid();
}

void TKyLossSensForm::FillLossAreaGrid() {
  // Only the low seven bits select the button: a stored 0x82 gives 2. If no button has that id,
  // the present choice stays.
  if (QAbstractButton* button = function_->button(TTesSolutionOptions::getLossSenseFunc() & 0x7F)) button->setChecked(true);
  const std::vector<TArea*>& areas = case_.Areas();
  areas_->setRowCount(static_cast<int>(areas.size()));
  for (int row = 0; row < static_cast<int>(areas.size()); ++row) {
    // The row number equals the index in case_.Areas(); AreaCellClicked relies on this to find the
    // area of a row.
    const TArea* area = areas[static_cast<std::size_t>(row)];
    // Creates the item on first use and returns the existing one on later fills, so a refill
    // changes texts without replacing items.
    auto cell = [this, row](int column) {
      QTableWidgetItem* item = areas_->item(row, column);
      if (!item) {
        item = new QTableWidgetItem;
        areas_->setItem(row, column, item);
      }
      return item;
    };
    // Padded on the left to five characters, so area 12 becomes three blanks and "12" and short
    // numbers line up.
    cell(0)->setText(QString::number(area->GetNumber()).rightJustified(5));
    cell(1)->setText(QString::fromStdString(std::string(TrimBlankView(area->GetName()))));
    const QString wanted = area->GetSelected() ? kYes : kNo;
    if (cell(2)->text() != wanted) cell(2)->setText(wanted);
  }
}

void TKyLossSensForm::AreaCellClicked(int row, int column) {
  const std::vector<TArea*>& areas = case_.Areas();
  if (column != 2 || row < 0 || row >= static_cast<int>(areas.size())) return;
  // Read once before the loop, because the loop changes the clicked area too. All rows then take
  // one common value instead of each flipping: with Yes, No, Yes selected and a click on the
  // first, all three become No.
  const bool clicked = areas[static_cast<std::size_t>(row)]->GetSelected();
  // The set merges the ranges and the clicked row, so a row is handled once, and the clicked row
  // counts even when it is not selected.
  std::set<int> rows;
  for (const QTableWidgetSelectionRange& range : areas_->selectedRanges())
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) rows.insert(r);
  rows.insert(row);
  for (int r : rows) {
    if (r < 0 || r >= static_cast<int>(areas.size())) continue;
    areas[static_cast<std::size_t>(r)]->SetSelected(!clicked);
    if (QTableWidgetItem* item = areas_->item(r, 2)) item->setText(clicked ? kNo : kYes);
  }
}

// The list and grid are redrawn after a failure as well. The wait cursor is taken off before the
// failure message, so the user does not answer it under a busy cursor.
bool TKyLossSensForm::CalculateNow() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool done = CalculateLossSensitivities(case_, TTesSolutionOptions::getLossSenseFunc() & 0x7F, true, false);
  FillLossAreaGrid();
  RefreshActiveGrid();
  QApplication::restoreOverrideCursor();
  if (!done) KyShowSensitivityFailure("bus marginal loss sensitivities", KySensitivityMatrixNotFactored);
  return done;
}

void TKyLossSensForm::RefreshActiveGrid() {
  const int page = pages_->currentIndex();
  // The index is -1 when there is no current tab, which must not reach the array.
  if (page < 0 || page >= PageCount) return;
  grids_[page]->MarkRecordsChanged();
  grids_[page]->RefreshData();
}

}  // namespace ky
