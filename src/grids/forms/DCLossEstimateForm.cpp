/*
 * Builds a dialog with one page each for the bus, area and zone grids, and one line for a
 * multiplier of the whole case. The values themselves are handled by TDCLossSetup: the buttons and
 * the edit pass their input to it and then redisplay the three grids, because a change made at one
 * level can show in the others. The grids work directly on the power system given to the
 * constructor, which has to outlive the form. Each grid must exist before its view is made and
 * must still exist when that view is deleted.
 */
#include "grids/forms/DCLossEstimateForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/GroupGrids.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

namespace {

constexpr int kHelpContext = 1906;
constexpr int kAreaLayout = 210;
constexpr int kBusLayout = 211;
constexpr int kZoneLayout = 212;
const char* const kPanelText = "       See note above regarding Areas, Zones, and Case";

QLabel* NoteLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setStyleSheet("color: red");
  return label;
}

// One format for both the start text of the case multiplier and the value put back after a
// refusal.
QString MultiplierText(double value) { return QString::fromStdString(FormatRealWithDecimalsDot(0, 4, value)); }

}  // namespace

TDCLossEstimateForm::TDCLossEstimateForm(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner), setup_(ps) {
  setWindowTitle("DC Power Flow Loss Setup");
  setProperty("helpContext", kHelpContext);
  buses_ = std::make_unique<TKyBusStringGrid>(&ps, 75, KyProgramLayout(kBusLayout), false);
  areas_ = std::make_unique<TKyAreaStringGrid>(&ps, 75, KyProgramLayout(kAreaLayout));
  zones_ = std::make_unique<TKyZoneStringGrid>(&ps, 75, KyProgramLayout(kZoneLayout));
  // The second construction step runs once for every grid, before a view is attached to it.
  for (TKyStringGrid* grid : {static_cast<TKyStringGrid*>(buses_.get()), static_cast<TKyStringGrid*>(areas_.get()),
                              static_cast<TKyStringGrid*>(zones_.get())})
    grid->AfterConstruction();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NoteLabel(QString::fromStdU16String(GetBmcText("DCLoss", "KYS_Cap_NoteDCLossMultiplier_1") +
                                                        GetBmcText("DCLoss", "KYS_Cap_NoteDCLossMultiplier_2") +
                                                        GetBmcText("DCLoss", "KYS_Cap_NoteDCLossMultiplier_3")),
                              this));
  pages_ = new QTabWidget(this);
  pages_->setObjectName("pagGrids");
  layout->addWidget(pages_, 1);

  auto* busPage = new QWidget(pages_);
  auto* busLayout = new QVBoxLayout(busPage);
  busView_ = new TKyStringGridView(*buses_, busPage);
  busLayout->addWidget(busView_);
  pages_->addTab(busPage, "Buses");

  // Builds the pages for areas and zones alike. The view and the button are handed back through
  // references to the members, so the destructor and UpdateAutoButtons can reach them.
  const auto groupPage = [this](const char* title, const char* button, const char* key, TKyStringGrid& grid,
                                TKyStringGridView*& view, QPushButton*& set) {
    auto* page = new QWidget(pages_);
    auto* pageLayout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    set = new QPushButton("Set", page);
    set->setObjectName(button);
    top->addWidget(set);
    top->addWidget(new QLabel(QString::fromStdU16String(GetBmcText("DCLoss", key)), page), 1);
    pageLayout->addLayout(top);
    pageLayout->addWidget(NoteLabel(kPanelText, page));
    view = new TKyStringGridView(grid, page);
    pageLayout->addWidget(view, 1);
    pages_->addTab(page, title);
  };
  groupPage("Areas", "btnSetAreasAuto", "KYS_Cap_SetAreasDCMultipliers", *areas_, areaView_, setAreas_);
  groupPage("Zones", "btnSetZonesAuto", "KYS_Cap_SetZonesDCMultipliers", *zones_, zoneView_, setZones_);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("Case DC Loss Multiplier:", this));
  caseMultiplier_ = new QLineEdit(MultiplierText(1.0), this);
  caseMultiplier_->setObjectName("CaseDCLossMult");
  caseMultiplier_->setMaximumWidth(90);
  bottom->addWidget(caseMultiplier_);
  bottom->addWidget(NoteLabel(kPanelText, this), 1);
  layout->addLayout(bottom);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK", this);
  auto* help = new QPushButton("Help", this);
  help->setProperty("helpContext", kHelpContext);
  auto* close = new QPushButton("Close", this);
  buttons->addWidget(ok);
  buttons->addWidget(help);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(640, 480);

  connect(caseMultiplier_, &QLineEdit::returnPressed, this, [this] { CaseMultiplierEntered(false); });
  // QLineEdit emits editingFinished on Enter as well as on loss of focus. The focus test drops the
  // first case, which returnPressed has already handled, so Enter is not processed twice.
  connect(caseMultiplier_, &QLineEdit::editingFinished, this, [this] {
    if (!caseMultiplier_->hasFocus()) CaseMultiplierEntered(true);
  });
  connect(setAreas_, &QPushButton::clicked, this, [this] {
    setup_.SetAreaMultipliersFromLosses();
    RefreshAllGrids();
  });
  connect(setZones_, &QPushButton::clicked, this, [this] {
    setup_.SetZoneMultipliersFromLosses();
    RefreshAllGrids();
  });
  // Connected after the pages were added, since adding the first one already changes the current
  // index. The page is then index 0 and setting it again emits nothing, hence the direct call of
  // PageChanged at the end.
  connect(pages_, &QTabWidget::currentChanged, this, &TDCLossEstimateForm::PageChanged);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  UpdateAutoButtons();
  pages_->setCurrentIndex(0);
  PageChanged(0);
}

// The views are children of the pages, which QWidget's destructor would delete only after the
// members, and with them the grids, are gone. Deleting them here also removes them from their
// parents, so they are not deleted twice.
TDCLossEstimateForm::~TDCLossEstimateForm() {
  // The views go before the grids they show.
  delete busView_;
  delete areaView_;
  delete zoneView_;
}

TKyStringGrid& TDCLossEstimateForm::BusGrid() const { return *buses_; }
TKyStringGrid& TDCLossEstimateForm::AreaGrid() const { return *areas_; }
TKyStringGrid& TDCLossEstimateForm::ZoneGrid() const { return *zones_; }

// Text such as "abc" is passed on as 0.0 with leaving set to false. A refusal restores the last
// accepted value, an acceptance redisplays the grids, and any further outcome changes nothing in
// the form.
void TDCLossEstimateForm::CaseMultiplierEntered(bool leaving) {
  const std::optional<double> value = WholeTextToReal(caseMultiplier_->text().trimmed().toStdString());
  using TOutcome = TDCLossSetup::TOutcome;
  // Text that is no number is refused like an out-of-range value.
  const TOutcome outcome = setup_.CaseMultiplierEntered(value ? *value : 0.0, leaving && value.has_value());
  if (outcome == TOutcome::Refused) caseMultiplier_->setText(MultiplierText(setup_.LastAccepted()));
  if (outcome == TOutcome::Accepted) RefreshAllGrids();
}

void TDCLossEstimateForm::RefreshAllGrids() {
  buses_->RefreshDisplay();
  areas_->RefreshDisplay();
  zones_->RefreshDisplay();
}

void TDCLossEstimateForm::UpdateAutoButtons() {
  const bool enabled = TDCLossSetup::AutoButtonsEnabled();
  setAreas_->setEnabled(enabled);
  setZones_->setEnabled(enabled);
}

// The array has the order of the tabs, so the index selects the grid directly. An index outside 0
// to 2, such as -1 for no page, is ignored. The buttons are on the area and zone pages, so their
// state is renewed just for those.
void TDCLossEstimateForm::PageChanged(int index) {
  TKyStringGrid* grids[] = {buses_.get(), areas_.get(), zones_.get()};
  if (index < 0 || index > 2) return;
  grids[index]->RefreshDisplay();
  if (index > 0) UpdateAutoButtons();
}

}  // namespace ky
