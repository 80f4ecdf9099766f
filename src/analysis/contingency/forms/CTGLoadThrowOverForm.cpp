// The load throw-over window (see CTGLoadThrowOverForm.h).
#include "analysis/contingency/forms/CTGLoadThrowOverForm.h"

#include <QVBoxLayout>

#include "analysis/contingency/CTGLoadThrowOverGrid.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"

namespace ky {

TCTGBusLoadThrowOverForm::TCTGBusLoadThrowOverForm(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QString::fromStdU16String(GetBmcText("CtgAnFrm", "KYS_BMC_BusLoadThrowOverRecords")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = std::make_unique<TCTGBusLoadThrowOverGrid>(&ps);
  grid_->AfterConstruction();
  grid_->RefreshDisplay();
  view_ = new TKyStringGridView(*grid_, this);
  layout->addWidget(view_, 1);
  resize(560, 360);
}

TCTGBusLoadThrowOverForm::~TCTGBusLoadThrowOverForm() {
  // The view lets go of the grid before the grid goes.
  delete view_;
  view_ = nullptr;
}

void RegisterCTGLoadThrowOverForm() {
  RegisterCaseInfoDisplay(87, "ContingencyLoadThrowOver", &TBus::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            if (!ps) return nullptr;
                            return new TCTGBusLoadThrowOverForm(static_cast<QWidget*>(owner), *ps);
                          });
}

}  // namespace ky
