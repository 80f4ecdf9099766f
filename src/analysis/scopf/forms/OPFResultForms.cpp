// The windows of the OPF result grids (see OPFResultForms.h).
#include "analysis/scopf/forms/OPFResultForms.h"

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
#include "network/groups/Zone.h"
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
}

}  // namespace ky
