// The window "Contingency Elements" (see CTGElementListWindow.h).
#include "analysis/contingency/forms/CTGElementListWindow.h"

#include <QVBoxLayout>

#include "analysis/contingency/CTGElementListGrid.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

TCTGele::TCTGele(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Contingency Elements"));
  auto* layout = new QVBoxLayout(this);
  grid_ = std::make_unique<TCTGElementStringGrid>(&ps);
  grid_->AfterConstruction();
  grid_->RefreshDisplay();
  view_ = new TKyStringGridView(*grid_, this);
  layout->addWidget(view_, 1);
  resize(760, 400);
}

TCTGele::~TCTGele() {
  delete view_;
  view_ = nullptr;
}

void RegisterCTGElementListWindow() {
  RegisterCaseInfoDisplay(76, "ContingencyElements", &TContingencyElement::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            if (!ps) return nullptr;
                            return new TCTGele(static_cast<QWidget*>(owner), *ps);
                          });
}

}  // namespace ky
