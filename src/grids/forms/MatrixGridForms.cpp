/*
 * Makes the solution matrix windows: each constructor builds one grid over the power system,
 * finishes it and hands it to the container form. Where a grid needs results the case may not hold
 * yet, a helper builds them inside the base initializer, so they exist before the grid is made.
 * The DC window also keeps the computed data that its grid shows. RegisterMatrixGridForms ties
 * display ids to these windows, so that an id and a case are enough to open one.
 */
#include "grids/forms/MatrixGridForms.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/MismatchGrid.h"
#include "network/buses/Bus.h"
#include "objects/ModeFlags.h"

namespace ky {

namespace {

// The size a matrix window opens at (the main window fits it to its client area).
constexpr int kWidth = 720;
constexpr int kHeight = 420;

template <class TGrid>
std::unique_ptr<TKyStringGrid> MadeGrid(std::unique_ptr<TGrid> grid) {
  // Runs through the concrete grid type, after its constructor has finished and before the form
  // receives the grid; the grids of all these windows pass through here.
  grid->AfterConstruction();
  return grid;
}

// Hands back the case it was given, so the call can stand inside a base initializer. A Y-bus
// already built is used as it is, and the remote regulation is then not rebuilt either.
TPowerSystem& WithYBus(TPowerSystem& ps) {
  if (!ps.IsYBusBuilt()) {
    ps.BuildYBus(true);
    ps.BuildRemoteRegulation(false, false);
  }
  return ps;
}

// In Run mode the case is left untouched and the grid gets the groupings it already has.
TPowerSystem& WithZBRGroups(TPowerSystem& ps) {
  if (!IsRunMode()) ps.BuildZBRGroups();
  return ps;
}

QString MatrixGridFormsQ16(const std::u16string& text) { return QString::fromStdU16String(text); }

// Kept on the heap so that Matrix, X and RHS keep their addresses while ownership passes to the
// window.
std::unique_ptr<TDCPFMatrixData> ComputedData(TPowerSystem& ps) {
  return std::make_unique<TDCPFMatrixData>(KyComputeDCPFMatrix(ps));
}

}  // namespace

TJacobianList::TJacobianList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MadeGrid(std::make_unique<TKyJacobianStringGrid>(&ps)), "Power Flow Jacobian") {
  setProperty("helpContext", 2068);
  resize(kWidth, kHeight);
}

TBPPMatrixList::TBPPMatrixList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MadeGrid(std::make_unique<TKyBPPMatrixStringGrid>(&ps)),
                                 "Fast Decoupled BPP Matrix") {
  resize(kWidth, kHeight);
}

TBPMatrixList::TBPMatrixList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MadeGrid(std::make_unique<TKyBPMatrixStringGrid>(&ps)),
                                 "Fast Decoupled BP Matrix") {
  resize(kWidth, kHeight);
}

TYBusRecList::TYBusRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MadeGrid(std::make_unique<TKyYBusStringGrid>(&ps)),
                                 "Y Bus (Bus Admittance Matrix)") {
  setProperty("helpContext", 2069);
  resize(kWidth, kHeight);
}

// Delegates so that the power flow is solved once and the one result serves both the grid and
// data_.
TDCPFBMatrixList::TDCPFBMatrixList(QWidget* owner, TPowerSystem& ps) : TDCPFBMatrixList(owner, ps, ComputedData(ps)) {}

// The base is initialized before data_, so computed is still filled while the grid is given the
// addresses of X and RHS. The later move passes on ownership only, and those addresses stay valid.
// The base initializer must not read data_, which does not exist yet at that point.
TDCPFBMatrixList::TDCPFBMatrixList(QWidget* owner, TPowerSystem& ps, std::unique_ptr<TDCPFMatrixData> computed)
    : TKyStringGridContainerForm(
          owner, MadeGrid(std::make_unique<TDCPFBMatrixStringGrid>(&ps, computed->Matrix, &computed->X, &computed->RHS)),
          "DC Power Flow Matrix"),
      data_(std::move(computed)) {
  setWindowTitle("DC Power Flow Matrix");
  resize(kWidth, kHeight);
}

TDCPFBMatrixList::~TDCPFBMatrixList() = default;

TBusMismatchRecList::TBusMismatchRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MadeGrid(std::make_unique<TKyBusMismatchStringGrid>(&WithYBus(ps))),
                                 "Bus Real and Reactive Power Mismatches") {
  setWindowTitle("Bus Real and Reactive Power Mismatches");
  setProperty("helpContext", 2040);
  resize(kWidth, kHeight);
  Grid().RefreshData();
}

// The cast holds because the constructor makes the grid as this very type.
TKyBusMismatchStringGrid& TBusMismatchRecList::MismatchGrid() const {
  return static_cast<TKyBusMismatchStringGrid&>(Grid());
}

TBusZBRRecList::TBusZBRRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MadeGrid(std::make_unique<TKyBusZBRStringGrid>(&WithZBRGroups(ps))),
                                 MatrixGridFormsQ16(GetBmcText("LisRBusZBR", "KYS_BMC_BusZeroImpedanceBranchGroupings"))) {
  setProperty("helpContext", 2038);
  resize(kWidth, kHeight);
}

void RegisterMatrixGridForms() {
  // Wraps a window maker as a display. The maker is captured by value because the registered
  // function outlives this call. A null model, or one that is not a power system, gives null and
  // no window. The owner must arrive as a QWidget pointer, and since each maker returns QWidget*,
  // the void* handed back is a QWidget address too, not that of the derived window.
  const auto add = [](int id, const char* key, auto make) {
    RegisterCaseInfoDisplay(id, key, &TBus::StaticClass(),
                            [make](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              return ps ? make(static_cast<QWidget*>(owner), *ps) : nullptr;
                            });
  };
  add(53, "Jacobian", [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TJacobianList(o, ps); });
  add(54, "BPPMatrix", [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TBPPMatrixList(o, ps); });
  add(55, "BPMatrix", [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TBPMatrixList(o, ps); });
  add(57, "YBusMatrix", [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TYBusRecList(o, ps); });
  add(50, "Mismatches", [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TBusMismatchRecList(o, ps); });
  add(49, "BusZeroImpBranchGroup", [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TBusZBRRecList(o, ps); });
  add(29, "NetworkMismatches", [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TBusMismatchRecList(o, ps); });
}

}  // namespace ky
