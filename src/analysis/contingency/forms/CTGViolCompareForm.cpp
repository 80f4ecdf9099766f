// The violation browser (see CTGViolCompareForm.h).
#include "analysis/contingency/forms/CTGViolCompareForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/CTGViolCompareGrids.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "case/contingency/CTGRecords.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

namespace {

// Browses contingency violations starting from the violated element. A click or a page change
// makes the visible element grid follow its current row, which feeds the violations grid, which in
// turn is linked to the definition grid. Only the grid on the visible page is Active. The form
// owns the grids while the views merely show them, so grids are made before their views and
// outlive them; each is made by a helper that runs AfterConstruction once the object is complete.
template <class TGrid, class... TArgs>
std::unique_ptr<TGrid> CTGViolCompareFormMakeGrid(TArgs&&... args) {
  auto grid = std::make_unique<TGrid>(std::forward<TArgs>(args)...);
  grid->AfterConstruction();
  return grid;
}

}  // namespace

// The buttons belong to the tab widget through their Qt parents, so the returned struct holds
// plain pointers that die with the pages. No signal is connected here; that is left to the caller.
TViolationPageButtons AddViolationPageButtons(QTabWidget& pages, const QString& first) {
  TViolationPageButtons buttons;
  auto* corner = new QWidget(&pages);
  auto* cornerLayout = new QHBoxLayout(corner);
  cornerLayout->setContentsMargins(0, 0, 0, 0);
  buttons.First = new QPushButton(first, corner);
  buttons.CombinedTables = new QPushButton(QStringLiteral("Combined Tables >"), corner);
  cornerLayout->addWidget(buttons.First);
  cornerLayout->addWidget(buttons.CombinedTables);
  pages.setCornerWidget(corner);
  buttons.Definitions = new QPushButton(&pages);
  // The width is fixed at two capital Ms plus 8 pixels, so swapping the glyph later does not move
  // the tabs beside it.
  buttons.Definitions->setFixedWidth(buttons.Definitions->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 8);
  ShowDefinitionsGlyph(*buttons.Definitions, true);
  pages.setCornerWidget(buttons.Definitions, Qt::TopLeftCorner);
  return buttons;
}

void ShowDefinitionsGlyph(QPushButton& button, bool shown) {
  button.setText(QString(QChar(shown ? 0x00AB : 0x00BB)));
  button.setToolTip(shown ? QStringLiteral("Hide the contingency definition")
                          : QStringLiteral("Show the contingency definition"));
}

TfrmCTGViolCompare::TfrmCTGViolCompare(QWidget* parent, TPowerSystem& ps) : QWidget(parent), ps_(ps) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Vertical, this);
  elementPages_ = new QTabWidget(split);
  lines_ = CTGViolCompareFormMakeGrid<TKyLineCTGViolationGrid>(&ps);
  buses_ = CTGViolCompareFormMakeGrid<TKyBusCTGViolationGrid>(&ps);
  interfaces_ = CTGViolCompareFormMakeGrid<TKyInterfaceCTGViolationGrid>(&ps);
  nomograms_ = CTGViolCompareFormMakeGrid<TKyNomogramInterfaceCTGViolationGrid>(&ps);
  violations_ = CTGViolCompareFormMakeGrid<TKyViolationCTGGrid>(&ps);
  definitions_ = CTGViolCompareFormMakeGrid<TKyCTGDefinitionGrid>(&ps, true);
  definitions_->ReadOnly = true;
  // This and the loop below build the chain from element grid to violations grid to definition
  // grid; without the links, following a row would have nowhere to show its result.
  violations_->SetDefinitionGrid(definitions_.get());
  for (TKyCTGElementViolationLink* link : std::initializer_list<TKyCTGElementViolationLink*>{
           lines_.get(), buses_.get(), interfaces_.get(), nomograms_.get()})
    link->SetViolationGrid(violations_.get());
  const char* captions[] = {"Lines/Transformers", "Buses", "Interfaces", "Nomogram Interfaces"};
  // Tab index, views_ index and ElementGrid index are the same number for these four pages. Slots
  // 4 and 5 of views_ hold the definitions and the violations.
  for (int k = 0; k < kElementPages; ++k) {
    views_[k] = new TKyStringGridView(*ElementGrid(k), elementPages_);
    elementPages_->addTab(views_[k], QString::fromUtf8(captions[k]));
  }
  // This tab gets index 4, equal to kElementPages, for which ElementGrid returns null, so
  // refreshing on it touches no grid.
  elementPages_->addTab(new QWidget(elementPages_), QStringLiteral("Bus Matrix"));
  elementPages_->setTabVisible(kElementPages, false);
  auto* lower = new QSplitter(Qt::Horizontal, split);
  auto* definitionPages = new QTabWidget(lower);
  definitionPages_ = definitionPages;
  views_[4] = new TKyStringGridView(*definitions_, definitionPages);
  definitionPages->addTab(views_[4], QStringLiteral("Contingency Definition"));
  auto* violationPages = new QTabWidget(lower);
  views_[5] = new TKyStringGridView(*violations_, violationPages);
  violationPages->addTab(views_[5], QStringLiteral("Contingencies"));
  const TViolationPageButtons buttons =
      AddViolationPageButtons(*violationPages, QStringLiteral("Show Other Violations"));
  showOther_ = buttons.First;
  showOther_->setToolTip(QStringLiteral("Show all violations for the selected contingency"));
  combined_ = buttons.CombinedTables;
  definitionsButton_ = buttons.Definitions;
  connect(showOther_, &QPushButton::clicked, this, &TfrmCTGViolCompare::ShowOtherViolations);
  connect(combined_, &QPushButton::clicked, this, &TfrmCTGViolCompare::CombinedTables);
  // The signal goes out only for a click. Calling SetDefinitionsShown directly stays silent, so an
  // owner can copy the state to another page without setting off a loop.
  connect(definitionsButton_, &QPushButton::clicked, this, [this] {
    SetDefinitionsShown(!DefinitionsShown());
    emit DefinitionsToggled(DefinitionsShown());
  });
  // The definitions take a third of the lower panel; the element pages half the height.
  lower->setStretchFactor(0, 1);
  lower->setStretchFactor(1, 2);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  layout->addWidget(split);
  for (int k = 0; k < kElementPages; ++k)
    connect(views_[k], &TKyStringGridView::clicked, this, [this] { FollowElement(); });
  connect(views_[5], &TKyStringGridView::clicked, this, [this] { violations_->FollowCurrentRow(); });
  // Connected only now because adding the first tab already changes the current index, and the
  // handler needs all the grids and links in place.
  connect(elementPages_, &QTabWidget::currentChanged, this, [this](int) { RefreshElementPages(); });
  elementPages_->setCurrentIndex(0);
  // Page 0 is normally current already, in which case setCurrentIndex emits nothing, so the first
  // refresh is called directly.
  RefreshElementPages();
}

// Members are destroyed before the QWidget base deletes its children. Views left to Qt would
// therefore still exist after their grids were gone, so they are deleted by hand.
TfrmCTGViolCompare::~TfrmCTGViolCompare() {
  // Removing the pages must not refresh grids that are going.
  disconnect(elementPages_, nullptr, this, nullptr);
  // The views go before the grids they show.
  for (TKyStringGridView* view : views_) delete view;
}

void TfrmCTGViolCompare::SetDefinitionsShown(bool shown) {
  definitionPages_->setVisible(shown);
  ShowDefinitionsGlyph(*definitionsButton_, shown);
}

// Asks isHidden rather than isVisible, since a widget inside a window not yet on screen is not
// visible even though nobody has hidden it.
bool TfrmCTGViolCompare::DefinitionsShown() const { return !definitionPages_->isHidden(); }

void TfrmCTGViolCompare::ClearSelection() {
  definitions_->ShowContainer(nullptr);
  violations_->SetViolationList(nullptr);
}

// The Active flags are set before the refresh so that the grid being refreshed already counts as
// the active one. On a page without a grid all four end up inactive.
void TfrmCTGViolCompare::RefreshElementPages() {
  const int page = elementPages_->currentIndex();
  lines_->Active = page == 0;
  buses_->Active = page == 1;
  interfaces_->Active = page == 2;
  nomograms_->Active = page == 3;
  if (TKyStringGrid* grid = ElementGrid(page)) {
    grid->RefreshDisplay();
    // Records start at row 1, so a current row below 1 selects none; moving to the first record
    // gives FollowElement something to follow.
    if (grid->RecordCount() > 0 && grid->CurrentRow() < 1) grid->SetCurrentCell(1, 1);
    FollowElement();
  }
  update();
}

void TfrmCTGViolCompare::FollowElement() {
  switch (elementPages_->currentIndex()) {
    case 0: lines_->FollowCurrentRow(); break;
    case 1: buses_->FollowCurrentRow(); break;
    case 2: interfaces_->FollowCurrentRow(); break;
    case 3: nomograms_->FollowCurrentRow(); break;
    default: break;
  }
}

TKyStringGrid* TfrmCTGViolCompare::ElementGrid(int page) const {
  TKyStringGrid* grids[] = {lines_.get(), buses_.get(), interfaces_.get(), nomograms_.get()};
  return page >= 0 && page < kElementPages ? grids[page] : nullptr;
}

// When false comes back for an element its page does not list, the browser has already switched to
// that page.
bool TfrmCTGViolCompare::ShowElement(const TKyObject* element, const TKyObject* contingency) {
  int page = -1;
  // Nomogram interfaces are tested before plain interfaces, so an object that passes both casts
  // goes to page 3 and not to page 2.
  if (dynamic_cast<const TTRLine*>(element)) page = 0;
  else if (dynamic_cast<const TBus*>(element)) page = 1;
  else if (dynamic_cast<const TNomogramInterface*>(element)) page = 3;
  else if (dynamic_cast<const TInterface*>(element)) page = 2;
  if (page < 0) return false;
  elementPages_->setCurrentIndex(page);
  // setCurrentIndex emits nothing when the page is already current, so the refresh must be asked
  // for here before rows are searched.
  RefreshElementPages();
  TKyStringGrid& grid = *ElementGrid(page);
  if (grid.FindRecordRow(element) < 1) return false;
  grid.GotoRecord(element);
  // Fills the violations grid for this element; the search below would otherwise run through the
  // previous element's list.
  FollowElement();
  for (int row = 1; row <= violations_->RecordCount(); ++row) {
    const auto* entry = dynamic_cast<const TViolationCTG*>(violations_->GetRecord(row));
    if (entry && static_cast<const TKyObject*>(entry->Contingency) == contingency) {
      violations_->GotoRecord(entry);
      break;
    }
  }
  // Runs whether or not the contingency was found, so the definition pane matches the row the
  // violations grid ends on.
  violations_->FollowCurrentRow();
  return true;
}

// The defaults go into the layout first and are then applied to the grid. The data itself is not
// refreshed here, so the caller does that after a true result.
bool ResetToDefaultColumns(TKyStringGrid& grid) {
  TKyStringGridCust* layout = grid.Layout();
  if (!layout) return false;
  grid.SetDefaultData(*layout);
  grid.ApplyLayout(true);
  grid.MarkRecordsChanged();
  return true;
}

// The definition grid is left out and keeps its columns.
void TfrmCTGViolCompare::ResetColumns() {
  for (TKyStringGrid* grid : std::initializer_list<TKyStringGrid*>{lines_.get(), buses_.get(), interfaces_.get(),
                                                                   nomograms_.get(), violations_.get()})
    if (ResetToDefaultColumns(*grid)) grid->RefreshData();
}

}  // namespace ky
