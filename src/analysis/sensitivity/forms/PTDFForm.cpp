// The PTDF window and its result grids (see PTDFForm.h).
#include "analysis/sensitivity/forms/PTDFForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "analysis/sensitivity/forms/TransferSides.h"
#include "analysis/sensitivity/PTDFResultRules.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyEvent.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/GridLayoutContainer.h"
#include "options/ATCOptions.h"
#include "options/SensitivityOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr int kHelpContext = 1427;
constexpr int kLayoutLine = 23, kLayoutGen = 24, kLayoutInterface = 25, kLayoutArea = 26, kLayoutZone = 27,
              kLayoutPhaseShifter = 100, kLayoutNomogram = 206;

QString Caption(std::string_view key) { return QString::fromStdU16String(GetBmcText("TrDisFac", key)); }

void Refuse(std::string_view key) {
  QApplication::beep();
  KyShowMessageOK(GetMsgText("TrDisFac", key));
}

std::vector<TKyObject*> Listed(std::vector<TKyObject*> records, auto listed) {
  const double threshold = PTDFListThreshold();
  std::erase_if(records, [&](TKyObject* record) { return !listed(record, threshold); });
  return records;
}

}  // namespace

void RegisterPTDFGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  const auto add = [&](const char* name, int id, const TKyObjectClass* cls) {
    if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout(name, id, cls);
  };
  add("PTDFLine", kLayoutLine, &TTRLine::StaticClass());
  add("PTDFGen", kLayoutGen, &TGen::StaticClass());
  add("PTDFInterface", kLayoutInterface, &TInterface::StaticClass());
  add("PTDFArea", kLayoutArea, &TArea::StaticClass());
  add("PTDFZone", kLayoutZone, &TZone::StaticClass());
  add("PTDFPhaseShifter", kLayoutPhaseShifter, &TTRLine::StaticClass());
  add("PTDFNomogramInterface", kLayoutNomogram, &TNomogramInterface::StaticClass());
}

double PTDFListThreshold() { return TPTDFOptions::getPTDFShowAbovePercent() / 100.0; }

// ---- Result grids ----

TKyLinePTDFStringGrid::TKyLinePTDFStringGrid(TPowerSystem* ps)
    : TKyBasicLineStringGrid(ps, 85, KyProgramLayout(kLayoutLine)) {}

bool TKyLinePTDFStringGrid::IncludeRecord(TTRLine& branch) const {
  return LinePTDFListed(branch, PTDFListThreshold());
}

void TKyLinePTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"BusNum", 1}, {"BusName", 1}, {"LineCircuit"},
                       {"LinePTDF", 0, KyDefaultWidth, 2}, {"LinePTDF", 1, KyDefaultWidth, 2},
                       {"LinePTDFLosses", 0, KyDefaultWidth, 2}, {"LineMaxNomVolt", 0, KyDefaultWidth, 1},
                       {"LineMinNomVolt", 0, KyDefaultWidth, 1}},
                      defaultColumnWidth_, true);
}

TKyInterfacePTDFStringGrid::TKyInterfacePTDFStringGrid(TPowerSystem* ps, bool nomogram)
    : TKyStringGridPS(85, KyProgramLayout(nomogram ? kLayoutNomogram : kLayoutInterface),
                      nomogram ? &TNomogramInterface::StaticClass() : &TInterface::StaticClass(), ps),
      nomogram_(nomogram) {}

void TKyInterfacePTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int at = nomogram_ ? 1 : 0;
  KyAddDefaultColumns(layout,
                      {{"FGName", at, 180, 1}, {"IntNum", at, KyDefaultWidth, 1}, {"FGPTDF", 0, KyDefaultWidth, 1},
                       {"FGMW", 0, KyDefaultWidth, 1}, {"IntHasCTG", 0, KyDefaultWidth, 1}},
                      defaultColumnWidth_, true);
}

std::vector<TKyObject*> TKyInterfacePTDFStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return records;
  const double threshold = PTDFListThreshold();
  for (const auto& item : ps->Interfaces()) {
    const bool isNomogram = dynamic_cast<const TNomogramInterface*>(item.get()) != nullptr;
    if (isNomogram != nomogram_ || !InterfacePTDFListed(*item, threshold)) continue;
    if (ObjectMeetsFilter(*item, GetFilter(), UsesAreaZoneFilter(), false)) records.push_back(item.get());
  }
  return records;
}

TKyAreaPTDFStringGrid::TKyAreaPTDFStringGrid(TPowerSystem* ps) : TKyAreaStringGrid(ps, 85, KyProgramLayout(kLayoutArea)) {}

void TKyAreaPTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"AreaNum"}, {"AreaName"}, {"BGPTDFLosses", 0, KyDefaultWidth, 2},
                       {"BGPTDFGen", 0, KyDefaultWidth, 2}},
                      defaultColumnWidth_, true);
}

std::vector<TKyObject*> TKyAreaPTDFStringGrid::SourceRecords() {
  const bool dc = TPowerSystem::UseDCApprox();
  return Listed(TKyAreaStringGrid::SourceRecords(), [dc](TKyObject* record, double threshold) {
    const auto* group = dynamic_cast<const TBusGroup*>(record);
    return group && GroupPTDFListed(*group, threshold, dc);
  });
}

TKyZonePTDFStringGrid::TKyZonePTDFStringGrid(TPowerSystem* ps) : TKyZoneStringGrid(ps, 85, KyProgramLayout(kLayoutZone)) {}

void TKyZonePTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"ZoneNum"}, {"ZoneName"}, {"BGPTDFLosses", 0, KyDefaultWidth, 2},
                       {"BGPTDFGen", 0, KyDefaultWidth, 2}},
                      defaultColumnWidth_, true);
}

std::vector<TKyObject*> TKyZonePTDFStringGrid::SourceRecords() {
  const bool dc = TPowerSystem::UseDCApprox();
  return Listed(TKyZoneStringGrid::SourceRecords(), [dc](TKyObject* record, double threshold) {
    const auto* group = dynamic_cast<const TBusGroup*>(record);
    return group && GroupPTDFListed(*group, threshold, dc);
  });
}

TKyGenPTDFStringGrid::TKyGenPTDFStringGrid(TPowerSystem* ps) : TKyGenStringGrid(ps, 85, KyProgramLayout(kLayoutGen)) {}

void TKyGenPTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"GenID", 0, 60}, {"AreaNum"}, {"AreaName"},
                       {"GenPTDF", 0, KyDefaultWidth, 1}},
                      defaultColumnWidth_, true);
}

std::vector<TKyObject*> TKyGenPTDFStringGrid::SourceRecords() {
  return Listed(TKyGenStringGrid::SourceRecords(), [](TKyObject* record, double threshold) {
    const auto* gen = dynamic_cast<const TGen*>(record);
    return gen && GenPTDFListed(*gen, threshold);
  });
}

TKyPhaseShifterPTDFStringGrid::TKyPhaseShifterPTDFStringGrid(TPowerSystem* ps)
    : TKyXFStringGrid(ps, true, false, KyProgramLayout(kLayoutPhaseShifter), 78) {}

void TKyPhaseShifterPTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"BusNum", 1, 80}, {"BusName", 1, 80}, {"LineCircuit", 0, 45},
                       {"LineStatus"}, {"LinePhase", 0, KyDefaultWidth, 2}, {"XFAuto"},
                       {"XFPhasePTDF", 0, KyDefaultWidth, 4}, {"XFTapMin"}, {"XFTapMax"}},
                      defaultColumnWidth_, true);
}

// ---- The window ----

TTransactionDistributionFactors::TTransactionDistributionFactors(QWidget* owner, TPowerSystem& ownerCase)
    : QWidget(owner), case_(ownerCase), direction_(&ownerCase) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(Caption("KYS_Cap_PTDFs"));
  setWindowFlag(Qt::Window, true);  // a window of its own also when the main window owns it
  setProperty("helpContext", kHelpContext);
  RegisterPTDFGridLayouts();

  sides_ = new TKyTransferSides(this, case_);
  QGroupBox* sellerFrame = sides_->SellerFrame();
  QGroupBox* buyerFrame = sides_->BuyerFrame();

  auto* methodFrame = new QGroupBox("Linear Calculation Method", this);
  auto* methodLayout = new QVBoxLayout(methodFrame);
  method_ = new QButtonGroup(methodFrame);
  const char* methods[] = {"Linearized AC", "Lossless DC", "Lossless DC With Phase Shifters"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(methods[i], methodFrame);
    method_->addButton(button, i);
    methodLayout->addWidget(button);
  }
  if (QAbstractButton* current = method_->button(TATCOptions::getATC_LinCalcMethod())) current->setChecked(true);

  calculate_ = new QPushButton("Calculate PTDFs", this);
  calculate_->setDefault(true);
  auto* reverse = new QPushButton("Reverse Buyer/Seller", this);
  autoUpdate_ = new QCheckBox("Automatically recalculate after each power flow", this);
  autoUpdate_->setChecked(TPTDFOptions::getPTDFAutoUpdate());
  areaZoneFilters_ = new QCheckBox("Use Area/Zone Filters", this);
  areaZoneFilters_->setChecked(TPTDFOptions::getPTDFUseDisplayFilters());
  threshold_ = new QDoubleSpinBox(this);
  threshold_->setDecimals(1);
  threshold_->setRange(0, 100);
  threshold_->setSingleStep(0.5);
  threshold_->setValue(TPTDFOptions::getPTDFShowAbovePercent());
  lossIncrease_ = new QLineEdit(this);
  lossIncrease_->setReadOnly(true);
  auto* options = new QGridLayout;
  options->addWidget(calculate_, 0, 0);
  options->addWidget(reverse, 0, 1);
  options->addWidget(autoUpdate_, 1, 0, 1, 2);
  options->addWidget(areaZoneFilters_, 2, 0, 1, 2);
  options->addWidget(new QLabel("Only Show Above (%)", this), 3, 0);
  options->addWidget(threshold_, 3, 1);
  options->addWidget(new QLabel("Increase in Losses (%) ", this), 4, 0);
  options->addWidget(lossIncrease_, 4, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(sellerFrame);
  top->addWidget(buyerFrame);
  top->addWidget(methodFrame);
  top->addLayout(options);

  grids_[Lines] = std::make_unique<TKyLinePTDFStringGrid>(&case_);
  grids_[Interfaces] = std::make_unique<TKyInterfacePTDFStringGrid>(&case_, false);
  grids_[NomogramInterfaces] = std::make_unique<TKyInterfacePTDFStringGrid>(&case_, true);
  grids_[Areas] = std::make_unique<TKyAreaPTDFStringGrid>(&case_);
  grids_[Zones] = std::make_unique<TKyZonePTDFStringGrid>(&case_);
  grids_[Generators] = std::make_unique<TKyGenPTDFStringGrid>(&case_);
  grids_[PhaseShifters] = std::make_unique<TKyPhaseShifterPTDFStringGrid>(&case_);
  pages_ = new QTabWidget(this);
  const char* tabs[] = {"Lines/Transformers", "Interfaces", "Nomogram Interfaces", "Areas",
                        "Zones",              "Generators", "Phase Shifters"};
  for (int page = 0; page < PageCount; ++page) {
    grids_[page]->AfterConstruction();
    pages_->addTab(new TKyStringGridView(*grids_[page], pages_), tabs[page]);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pages_, 1);

  connect(method_, &QButtonGroup::idClicked, this, [](int id) {
    std::string message;
    if (!TATCOptions::setATC_LinCalcMethod(id, message)) KyShowMessage(UTF8ToWide(message), false);
  });
  connect(calculate_, &QPushButton::clicked, this, [this] { CalculatePTDFs(); });
  connect(reverse, &QPushButton::clicked, this, [this] { ReverseBuyerSeller(); });
  connect(autoUpdate_, &QCheckBox::toggled, this, [](bool on) { TPTDFOptions::setPTDFAutoUpdate(on); });
  connect(areaZoneFilters_, &QCheckBox::toggled, this, [this](bool on) {
    TPTDFOptions::setPTDFUseDisplayFilters(on);
    PageChanged();
  });
  connect(threshold_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
    std::string message;
    if (!TPTDFOptions::setPTDFShowAbovePercent(value, message)) KyShowMessage(UTF8ToWide(message), false);
    PageChanged();
  });
  connect(pages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

  // A direction with no seller yet opens on areas rather than on the refused Slack/Slack.
  sides_->SetSellerKind(direction_.GetSeller() ? direction_.GetSellerKind() : KyTransferEndArea);
  sides_->SetBuyerKind(direction_.GetBuyerKind());
  FillTransactorBoxes(true, true);
  sides_->SelectTransactors(direction_.GetSeller(), direction_.GetBuyer());
  const int page = TPTDFOptions::getPTDFType();
  pages_->setCurrentIndex(page >= 0 && page < PageCount ? page : 0);
  RefreshAfterChange();

  responder_ = KyListenToCaseChanges(this, [this] { RefreshAfterChange(); });
  resize(1100, 640);
}

TTransactionDistributionFactors::~TTransactionDistributionFactors() {
  KyStopCaseChanges(responder_);
  // The views go before the grids they show.
  delete pages_;
}

void TTransactionDistributionFactors::closeEvent(QCloseEvent* event) {
  // Only the branch and interface pages are remembered; the setter refuses the others.
  std::string ignored;
  TPTDFOptions::setPTDFType(pages_->currentIndex(), ignored);
  QWidget::closeEvent(event);
}

TKyStringGridPS& TTransactionDistributionFactors::PageGrid(int page) const { return *grids_[page]; }

void TTransactionDistributionFactors::SetSellerKind(int kind) { sides_->SetSellerKind(kind); }
void TTransactionDistributionFactors::SetBuyerKind(int kind) { sides_->SetBuyerKind(kind); }
int TTransactionDistributionFactors::SellerKind() const { return sides_->SellerKind(); }
int TTransactionDistributionFactors::BuyerKind() const { return sides_->BuyerKind(); }
QComboBox* TTransactionDistributionFactors::SellerBox() const { return sides_->SellerBox(); }
QComboBox* TTransactionDistributionFactors::BuyerBox() const { return sides_->BuyerBox(); }

void TTransactionDistributionFactors::FillTransactorBoxes(bool buyer, bool seller) {
  sides_->FillTransactorBoxes(buyer, seller);
}

TKyObject* TTransactionDistributionFactors::GetSellerFromBox(TBus** islandSlack) const {
  return sides_->GetSellerFromBox(islandSlack);
}

TKyObject* TTransactionDistributionFactors::GetBuyerFromBox(TBus** islandSlack) const {
  return sides_->GetBuyerFromBox(islandSlack);
}

bool TTransactionDistributionFactors::CheckSellerAndBuyer() {
  TKyObject* seller = GetSellerFromBox();
  TKyObject* buyer = GetBuyerFromBox();
  direction_.SetSeller(seller);
  direction_.SetBuyer(buyer);
  const std::string refusal = CheckPTDFSellerAndBuyer(seller != nullptr, SellerKind(), buyer != nullptr, BuyerKind());
  if (refusal.empty()) return true;
  Refuse(refusal);
  return false;
}

bool TTransactionDistributionFactors::CalculatePTDFs() {
  if (!CheckSellerAndBuyer()) return false;
  const int method = method_->checkedId() < 0 ? TATCOptions::getATC_LinCalcMethod() : method_->checkedId();
  const TPTDFOutcome outcome = CalculatePTDFForDirection(case_, direction_, method, true);
  lossFraction_ = outcome.Status == KyPTDFComputed ? outcome.TransferLossFraction : 0;
  if (outcome.Status > 0)
    KyShowMessageOK(GetMsgText("TrDisFac", "KYS_Msg_ErrorInCalculatingPTDFs") + UTF8ToWide(outcome.ErrorText));
  RefreshAfterChange();
  return outcome.Status == KyPTDFComputed;
}

bool TTransactionDistributionFactors::ReverseBuyerSeller() {
  sides_->Reverse();
  return CalculatePTDFs();
}

void TTransactionDistributionFactors::UpdateLossIncrease() {
  lossIncrease_->setText(lossFraction_ != 0
                             ? QString::fromStdString(FormatRealWithDecimals(7, 2, lossFraction_ * 100)).trimmed()
                             : QString::fromStdString(FormatRealWithDecimals(7, 1, 0)).trimmed());
}

void TTransactionDistributionFactors::RefreshAfterChange() {
  bool nomograms = false;
  for (const auto& item : case_.Interfaces())
    if (dynamic_cast<const TNomogramInterface*>(item.get())) nomograms = true;
  pages_->setTabVisible(NomogramInterfaces, nomograms);
  UpdateLossIncrease();
  PageChanged();
}

void TTransactionDistributionFactors::PageChanged() {
  const int page = pages_->currentIndex();
  if (page < 0 || page >= PageCount) return;
  grids_[page]->MarkRecordsChanged();
  grids_[page]->RefreshDisplay();
  std::string ignored;  // pages past the interfaces are not remembered
  TPTDFOptions::setPTDFType(page, ignored);
}

}  // namespace ky
