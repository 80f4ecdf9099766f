// The multiple sensitivity form and its grids (see MultipleSenseForm.h).
#include "analysis/sensitivity/forms/MultipleSenseForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/PTDFResultRules.h"
#include "analysis/sensitivity/VoltageToTransfer.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "analysis/sensitivity/forms/LineSenseForm.h"
#include "analysis/sensitivity/forms/TransferSides.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Offers three kinds of sensitivity behind one set of tabs: one meter against many transfers, one
// transfer against the bus voltages, and each listed bus against its own injection. The first page
// embeds a whole TKyLineSenseForm, while the other two run their calculation on the case and then
// redraw their own grid. The transfer page keeps its seller and buyer in transfer_, which follows
// the boxes of sides_ and is read from them again before each calculation. A case change refills
// those boxes, selects the pair from transfer_ again and refreshes the page in front; another page
// is refreshed when it comes forward.
void Refuse(std::string_view key) {
  QApplication::beep();
  KyShowMessageOK(GetMsgText("SensFormMultiple", key));
}

// The text wraps at the width of the box, and a text higher than 90 pixels is reached by
// scrolling.
QPlainTextEdit* Memo(QWidget* parent, const QString& text) {
  auto* memo = new QPlainTextEdit(text, parent);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setMaximumHeight(90);
  return memo;
}

}  // namespace

// No program layout is passed, so unlike the loss grids this one needs no layout registered
// beforehand.
TKyBusSenseTransferStringGrid::TKyBusSenseTransferStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 85, nullptr) {}

void TKyBusSenseTransferStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 70, 3}, {"BusName", 0, KyDefaultWidth, 3}, {"AreaNum", 0, 70, 3},
                       {"AreaName", 0, KyDefaultWidth, 3}, {"BusSensVP", 0, KyDefaultWidth, 8, 10},
                       {"BusSensVQ", 0, KyDefaultWidth, 8, 10}},
                      defaultColumnWidth_, true);
}

TKyBusSelfSenseStringGrid::TKyBusSelfSenseStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 85, nullptr) {}

// The two result fields differ from those of the transfer grid, so each page shows its own pair of
// columns.
void TKyBusSelfSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 70, 3}, {"BusName", 0, KyDefaultWidth, 3}, {"AreaNum", 0, 70, 3},
                       {"AreaName", 0, KyDefaultWidth, 3}, {"BusdVdP", 0, KyDefaultWidth, 8},
                       {"pvBusdVdQ", 0, KyDefaultWidth, 8}},
                      defaultColumnWidth_, true);
}

// Builds the three pages first, then connects the signals, sets the starting choices and finally
// listens for case changes, so that no handler runs before the widgets and grids it uses exist.
TKyMultipleSenseForm::TKyMultipleSenseForm(QWidget* owner, TPowerSystem& ownerCase) : QWidget(owner), case_(ownerCase) {
  setWindowTitle("Line Flow/Interface/Bus Sensitivities");
  setWindowFlag(Qt::Window, true);  // a window of its own also when the main window owns it
  pages_ = new QTabWidget(this);

  // One meter, many transfers: the flow and voltage sensitivity form without its frame.
  auto* meterPage = new QWidget(pages_);
  auto* meterLayout = new QVBoxLayout(meterPage);
  meterLayout->setContentsMargins(0, 0, 0, 0);
  lineSense_ = new TKyLineSenseForm(meterPage, case_);
  // Without the window flag the embedded form is an ordinary child that the page's layout can
  // place. Its title is cleared and its Close button hidden for the same reason: inside a tab
  // there is no window of its own to close.
  lineSense_->setWindowFlag(Qt::Window, false);
  lineSense_->setWindowTitle(QString());
  lineSense_->CloseButton()->hide();
  meterLayout->addWidget(lineSense_);
  pages_->addTab(meterPage, "Single Meter, Multiple Transfers");

  // One transfer, every bus voltage.
  auto* transferPage = new QWidget(pages_);
  sides_ = new TKyTransferSides(transferPage, case_,
                                {"SensFormMultiple", "KYS_Msg_ChangethesellertypetosomethingbesidesSlackbeforech",
                                 "KYS_Msg_ChangethebuyertypetosomethingbesidesSlackbeforecho"});
  // Keeps transfer_ in step as soon as an end is found, so that a case change before the first
  // calculation can still select the same pair again.
  connect(sides_, &TKyTransferSides::ObjectFound, this, [this](bool buyer, TKyObject* object) {
    if (buyer)
      transfer_.SetSink(object);
    else
      transfer_.SetSource(object);
  });
  auto* types = new QGroupBox("Transfer Types", transferPage);
  auto* typesLayout = new QVBoxLayout(types);
  realPower_ = new QCheckBox("Real Power (P)", types);
  reactivePower_ = new QCheckBox("Reactive Power (Q)", types);
  typesLayout->addWidget(realPower_);
  typesLayout->addWidget(reactivePower_);
  regulationOff_ = new QCheckBox(
      "Set generators off AVR and continuous switched shunts to fixed at buses participating in the transfer", transferPage);
  auto* reverse = new QPushButton("Reverse Buyer/Seller", transferPage);
  calculateTransfer_ = new QPushButton("Calculate Sensitivities", transferPage);
  auto* slackFrame = new QGroupBox("Slack Buses (shown for information)", transferPage);
  auto* slackLayout = new QVBoxLayout(slackFrame);
  slackBuses_ = new QListWidget(slackFrame);
  slackBuses_->setMaximumHeight(80);
  slackLayout->addWidget(slackBuses_);
  auto* transferCommands = new QVBoxLayout;
  transferCommands->addWidget(calculateTransfer_);
  transferCommands->addWidget(reverse);
  transferCommands->addWidget(types);
  transferCommands->addStretch(1);
  auto* transferTop = new QHBoxLayout;
  transferTop->addWidget(sides_->SellerFrame());
  transferTop->addWidget(sides_->BuyerFrame());
  transferTop->addWidget(slackFrame, 1);
  transferTop->addLayout(transferCommands);
  // The grid is made and finished before the view below takes a reference to it.
  transferGrid_ = std::make_unique<TKyBusSenseTransferStringGrid>(&case_);
  transferGrid_->AfterConstruction();
  auto* transferResults = new QTabWidget(transferPage);
  transferResults->addTab(new TKyStringGridView(*transferGrid_, transferResults), "Bus Sensitivities");
  auto* transferLayout = new QVBoxLayout(transferPage);
  transferLayout->addLayout(transferTop);
  transferLayout->addWidget(regulationOff_);
  transferLayout->addWidget(Memo(
      transferPage,
      "Each row of the bus results gives the sensitivity of the voltage at that bus to a change in the power transfer "
      "between the seller and the buyer defined above.\n\nTake care when the injection includes PV buses: the voltage "
      "of a PV bus is held, so injecting P or Q there does not change it. For an accurate result take the generators "
      "and continuous switched shunts at the buses of the injection off voltage control."));
  transferLayout->addWidget(transferResults, 1);
  pages_->addTab(transferPage, "Single Transfer, Multiple Meters");

  // Each bus to its own injection.
  auto* selfPage = new QWidget(pages_);
  calculateSelf_ = new QPushButton("Calculate Sensitivities", selfPage);
  auto* selfTop = new QHBoxLayout;
  selfTop->addWidget(Memo(selfPage,
                          "Each row assumes an injection of power at that row's bus, absorbed at the slack bus, and "
                          "gives the sensitivity of that bus's voltage to it."),
                     1);
  selfTop->addWidget(calculateSelf_, 0, Qt::AlignTop);
  auto* selfNote = new QLabel(
      "Sensitivities are calculated only for the buses shown in the list: filtering the list narrows the number "
      "calculated.",
      selfPage);
  selfNote->setWordWrap(true);
  // This grid is also an input: CalculateSelf takes its buses from the rows shown here.
  selfGrid_ = std::make_unique<TKyBusSelfSenseStringGrid>(&case_);
  selfGrid_->AfterConstruction();
  auto* selfResults = new QTabWidget(selfPage);
  selfResults->addTab(new TKyStringGridView(*selfGrid_, selfResults), "Bus Sensitivities");
  auto* selfLayout = new QVBoxLayout(selfPage);
  selfLayout->addLayout(selfTop);
  selfLayout->addWidget(selfNote);
  selfLayout->addWidget(selfResults, 1);
  pages_->addTab(selfPage, "Self Sensitivity");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);

  // At least one transfer type stays checked.
  connect(realPower_, &QCheckBox::toggled, this, [this](bool on) {
    if (!on && !reactivePower_->isChecked()) reactivePower_->setChecked(true);
  });
  connect(reactivePower_, &QCheckBox::toggled, this, [this](bool on) {
    if (!on && !realPower_->isChecked()) realPower_->setChecked(true);
  });
  connect(reverse, &QPushButton::clicked, this, [this] { ReverseBuyerSeller(); });
  connect(calculateTransfer_, &QPushButton::clicked, this, [this] { CalculateTransfer(); });
  connect(calculateSelf_, &QPushButton::clicked, this, [this] { CalculateSelf(); });
  // Connected after the tabs are added, because adding the first tab already emits currentChanged,
  // at a time when the grids were not yet made. The page constants must follow the order of the
  // addTab calls.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

  // Starts with an area selling to the slack, a pair of kinds that CheckTransferDefinition can
  // accept; slack at both ends would be refused.
  sides_->SetBuyerKind(KyTransferEndSlack);
  sides_->SetSellerKind(KyTransferEndArea);
  realPower_->setChecked(true);
  reactivePower_->setChecked(true);
  FillSlackBuses();
  pages_->setCurrentIndex(SingleMeter);
  // The boxes are refilled before the selection, since the ends are chosen among the new entries.
  // transfer_ supplies the pair, because refilling can lose what the boxes showed.
  responder_ = KyListenToCaseChanges(this, [this] {
    sides_->FillTransactorBoxes(true, true);
    sides_->SelectTransactors(transfer_.GetSource(), transfer_.GetSink());
    FillSlackBuses();
    PageChanged();
  });
  resize(1150, 700);
}

// Listening stops before anything is deleted, so that no case change can reach a half-removed
// form. The grids are members and would otherwise be destroyed before the base class deletes the
// views.
TKyMultipleSenseForm::~TKyMultipleSenseForm() {
  KyStopCaseChanges(responder_);
  // The views go before the grids they show.
  delete pages_;
}

void TKyMultipleSenseForm::FillSlackBuses() {
  // Cleared first because a case change fills the list again; without it the buses would be listed
  // twice.
  slackBuses_->clear();
  // Buses of type 3 are the ones listed. A bus without an area is kept, with nothing after "in
  // Area".
  for (const TBus* bus : case_.Buses())
    if (bus->GetBusType() == 3) {
      const TArea* area = bus->GetArea();
      slackBuses_->addItem(QString::fromStdString(bus->whoAmI(2, 0) + "; in Area " + (area ? area->whoAmI(2, 0) : std::string())));
    }
}

bool TKyMultipleSenseForm::CheckTransferDefinition() {
  TKyObject* seller = sides_->GetSellerFromBox();
  TKyObject* buyer = sides_->GetBuyerFromBox();
  // Stored before the checks, so transfer_ matches the boxes even when the definition is refused.
  transfer_.SetSource(seller);
  transfer_.SetSink(buyer);
  // A slack end may have no object, so null is an error only for the other kinds. An area as
  // seller with the slack as buyer passes with a null buyer, while an area buyer that is not found
  // is refused.
  const bool sellerSlack = sides_->SellerKind() == KyTransferEndSlack, buyerSlack = sides_->BuyerKind() == KyTransferEndSlack;
  if (!(seller || sellerSlack) || !(buyer || buyerSlack)) {
    Refuse("KYS_Msg_Erroreithersellerorbuyerwasnotfoundpleasereenter");
    return false;
  }
  // With slack at both ends, power would leave and enter at the same place, and there would be no
  // transfer to measure.
  if (sellerSlack && buyerSlack) {
    Refuse("KYS_Msg_ErrorbothbuyerandsellerCANNOTbeslackbusespleaseree");
    return false;
  }
  return true;
}

bool TKyMultipleSenseForm::CalculateTransfer() {
  // Disabled until the end of the method, so the button cannot start a second run during this one.
  // The line that enables it again is reached after a refused definition too.
  calculateTransfer_->setEnabled(false);
  bool done = false;
  if (CheckTransferDefinition()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool pv = false;
    done = true;
    // Does one run, for P when real is true and for Q otherwise. A failure shows its own message
    // and clears done, but does not stop the other run, so a true result means that no run failed.
    const auto run = [&](bool real, std::string_view failure) {
      bool included = false;
      const int result = VoltageToTransferSensitivity(case_, transfer_.GetSource(), transfer_.GetSink(), real, false,
                                                      regulationOff_->isChecked(), included);
      // Only a positive result counts as a failure; zero and negative values pass.
      if (result > 0) {
        KyShowMessageOK(GetMsgText("SensFormMultiple", failure));
        done = false;
      }
      // Gathered over both runs, so the PV bus notice appears once even when P and Q both report
      // it.
      pv = pv || included;
    };
    // The check box handlers keep at least one type checked, so at least one of these two runs
    // takes place.
    if (realPower_->isChecked()) run(true, "KYS_Msg_Errorincalculatingbusrealpowertransfersensitivityv");
    if (reactivePower_->isChecked()) run(false, "KYS_Msg_Errorincalculatingbusreactivepowertransfersensitiv");
    QApplication::restoreOverrideCursor();
    // Redrawn after a failed run as well, since the other run may have given new values.
    transferGrid_->RefreshDisplay();
    if (pv)
      KyShowMessageOK(GetMsgText("SensFormMultiple", "KYS_Msg_AtleastonePVbushasbeenincludedinthepowertransferTh:1") +
                      GetMsgText("SensFormMultiple", "KYS_Msg_AtleastonePVbushasbeenincludedinthepowertransferTh:2") +
                      GetMsgText("SensFormMultiple", "KYS_Msg_AtleastonePVbushasbeenincludedinthepowertransferTh:3"));
  }
  calculateTransfer_->setEnabled(true);
  return done;
}

bool TKyMultipleSenseForm::CalculateSelf() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  calculateSelf_->setEnabled(false);
  // The rows of the grid as shown: a filter limits the buses computed.
  std::vector<TBus*> buses;
  // Records are counted from 1 up to and including RecordCount. With three rows shown, rows 1, 2
  // and 3 are read; a record that is not a bus is skipped.
  for (int row = 1; row <= selfGrid_->RecordCount(); ++row)
    if (auto* bus = dynamic_cast<TBus*>(selfGrid_->GetRecord(row))) buses.push_back(bus);
  // Q is calculated first, and if it fails the && skips P. The grid is redrawn either way, and the
  // result is true only when both succeed.
  const bool done = CalculateVoltageSelfSensitivitiesQ(case_, buses, true) && CalculateVoltageSelfSensitivitiesP(case_, buses, true);
  selfGrid_->RefreshDisplay();
  QApplication::restoreOverrideCursor();
  calculateSelf_->setEnabled(true);
  return done;
}

// The boxes are swapped first and transfer_ is then read back from them. Without that, the next
// case change would select the old direction again.
void TKyMultipleSenseForm::ReverseBuyerSeller() {
  sides_->Reverse();
  transfer_.SetSource(sides_->GetSellerFromBox());
  transfer_.SetSink(sides_->GetBuyerFromBox());
}

// Serves both a change of tab and a change of the case, and refreshes just the page in front. The
// default branch covers the index -1 of a tab widget without a current page.
void TKyMultipleSenseForm::PageChanged() {
  switch (pages_->currentIndex()) {
    case SingleMeter:
      lineSense_->RefreshAfterChange();
      break;
    case SingleTransfer:
      transferGrid_->RefreshDisplay();
      break;
    case SelfSensitivity:
      selfGrid_->RefreshDisplay();
      break;
    default:
      break;
  }
}

}  // namespace ky
