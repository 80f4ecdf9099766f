// The windows of the OPF result grids (see OPFResultForms.h).
#include "analysis/scopf/forms/OPFResultForms.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/economics/forms/CostCurveForms.h"
#include "analysis/scopf/OPFResultGrids.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/CaseGridForms.h"
#include "network/buses/Gen.h"
#include "network/buses/BusLoad.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/branches/TRLine.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

std::unique_ptr<TKyOPFAreaStringGrid> MakeAreaGrid(QWidget* owner, TPowerSystem& ps) {
  auto grid = KyMakeGrid<TKyOPFAreaStringGrid>(&ps);
  grid->ShowGeneratorCurves = [owner](TArea& area, bool bidFlag) {
    KyShowAreaGeneratorCurvesForm(owner, area, bidFlag);
  };
  return grid;
}

std::unique_ptr<TKyOPFGenStringGrid> MakeGenGrid(QWidget* owner, TPowerSystem& ps) {
  auto grid = KyMakeGrid<TKyOPFGenStringGrid>(&ps);
  grid->ShowGenCurve = [owner](TGen& gen, int kind, bool bidFlag, const std::u16string& title) {
    KyShowGenCostCurveForm(owner, gen, kind, bidFlag, QString::fromStdU16String(title));
  };
  return grid;
}

}  // namespace

TOPFAreaRecList::TOPFAreaRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MakeAreaGrid(owner, ps), QStringLiteral("OPF Area Records")) {}

TKyOPFAreaStringGrid& TOPFAreaRecList::AreaGrid() const { return static_cast<TKyOPFAreaStringGrid&>(Grid()); }

TOPFBusRecList::TOPFBusRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFBusStringGrid>(&ps), QStringLiteral("OPF Bus Records")) {}

TKyOPFBusStringGrid& TOPFBusRecList::BusGrid() const { return static_cast<TKyOPFBusStringGrid&>(Grid()); }

TOPFZoneRecList::TOPFZoneRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFzoneStringGrid>(&ps), QStringLiteral("OPF Zone Records")) {}

TKyOPFzoneStringGrid& TOPFZoneRecList::ZoneGrid() const { return static_cast<TKyOPFzoneStringGrid&>(Grid()); }

TOPFDCLRecList::TOPFDCLRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFDCLStringGrid>(&ps), QStringLiteral("OPF DC Line Records")) {}

TKyOPFDCLStringGrid& TOPFDCLRecList::DCLineGrid() const { return static_cast<TKyOPFDCLStringGrid&>(Grid()); }

TOPFLoadRecList::TOPFLoadRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFLoadStringGrid>(&ps),
                                 QString::fromStdU16String(GetBmcText("Lisogen", "KYS_BMC_OPFLoadRecordsData"))) {}

TKyOPFLoadStringGrid& TOPFLoadRecList::LoadGrid() const { return static_cast<TKyOPFLoadStringGrid&>(Grid()); }

TOPFGenRecList::TOPFGenRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MakeGenGrid(owner, ps),
                                 QString::fromStdU16String(GetBmcText("Lisogen", "KYS_BMC_OPFGeneratorRecordsData"))) {}

TKyOPFGenStringGrid& TOPFGenRecList::GenGrid() const { return static_cast<TKyOPFGenStringGrid&>(Grid()); }

TOPFPSRecList::TOPFPSRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFPSStringGrid>(&ps),
                                 QStringLiteral("OPF Phase Shifter Records")) {}

TKyOPFPSStringGrid& TOPFPSRecList::PSGrid() const { return static_cast<TKyOPFPSStringGrid&>(Grid()); }

TOPFSuperAreaRecList::TOPFSuperAreaRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFSuperAreaStringGrid>(&ps),
                                 QStringLiteral("OPF Super Area Records")) {}

TKyOPFSuperAreaStringGrid& TOPFSuperAreaRecList::SuperAreaGrid() const {
  return static_cast<TKyOPFSuperAreaStringGrid&>(Grid());
}

TOPFVarList::TOPFVarList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFVarStringGrid>(&ps), QStringLiteral("OPF Variables")) {}

TKyOPFVarStringGrid& TOPFVarList::VarGrid() const { return static_cast<TKyOPFVarStringGrid&>(Grid()); }

TfrmOPFReserveResultsGridForm::TfrmOPFReserveResultsGridForm(QWidget* owner, TPowerSystem& ps, TPage page)
    : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("OPF Reserve Requirements Results"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  grids_ = {KyMakeGrid<TKyOPFReserveGenStringGrid>(&ps), KyMakeGrid<TKyOPFReserveLoadStringGrid>(&ps),
            KyMakeGrid<TKyOPFReserveAreaStringGrid>(&ps), KyMakeGrid<TKyOPFReserveZoneStringGrid>(&ps),
            KyMakeGrid<TKyOPFReserveSuperAreaStringGrid>(&ps)};
  const char* captions[] = {"Generators", "Loads", "Areas", "Zones", "Super Areas"};
  for (std::size_t k = 0; k < grids_.size(); ++k)
    pages_->addTab(new TKyStringGridView(*grids_[k], pages_), QString::fromLatin1(captions[k]));
  layout->addWidget(pages_);
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 0 && index < static_cast<int>(grids_.size())) grids_[static_cast<std::size_t>(index)]->RefreshData();
  });
  pages_->setCurrentIndex(page);
  Grid(page).RefreshData();
  resize(800, 480);
}

TfrmOPFReserveResultsGridForm::~TfrmOPFReserveResultsGridForm() {
  // The views go before the grids they show.
  for (QWidget* view : findChildren<TKyStringGridView*>()) delete view;
}

void RegisterOPFResultForms() {
  auto add = [](int id, const char* key, const TKyObjectClass& cls, auto make) {
    RegisterCaseInfoDisplay(id, key, &cls,
                            [make](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              return ps ? static_cast<QWidget*>(make(static_cast<QWidget*>(owner), *ps)) : nullptr;
                            });
  };
  add(122, "AreaOPF", TArea::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFAreaRecList(o, ps); });
  add(124, "BusOPF", TBus::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFBusRecList(o, ps); });
  add(125, "DCLineOPF", TDCLine::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFDCLRecList(o, ps); });
  add(126, "GenOPF", TGen::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFGenRecList(o, ps); });
  add(127, "LoadOPF", TBusLoad::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFLoadRecList(o, ps); });
  add(133, "ZoneOPF", TZone::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFZoneRecList(o, ps); });
  add(131, "BranchPhaseShifterOPF", TTRLine::StaticClass(),
      [](QWidget* o, TPowerSystem& ps) { return new TOPFPSRecList(o, ps); });
  add(132, "SuperAreaOPF", TSuperArea::StaticClass(),
      [](QWidget* o, TPowerSystem& ps) { return new TOPFSuperAreaRecList(o, ps); });
  RegisterCaseInfoDisplay(107, "ReserveRequirementsResultsOPF", nullptr,
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? static_cast<QWidget*>(new TfrmOPFReserveResultsGridForm(
                                            static_cast<QWidget*>(owner), *ps))
                                      : nullptr;
                          });
}

}  // namespace ky
