// The mutual coupling window (see MutImpForm.h).
#include "analysis/fault/forms/MutImpForm.h"

#include <QVBoxLayout>

#include "analysis/fault/FaultGrids.h"
#include "analysis/fault/forms/MutImpDisplay.h"
#include "case/PowerSystem.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"
#include "network/records/MutualImpedance.h"

namespace ky {

TMutImpForm::TMutImpForm(QWidget* owner, TPowerSystem& ownerCase)
    : TRootDialogNonKyForm(owner), grid_(std::make_unique<TMutImpStringGrid>(&ownerCase)) {
  setWindowTitle("Zero Sequence Mutual Impedance Records for Short Circuit Analysis");
  // The dialog lives on the stack and runs modally; the answer is true as soon as one save
  // succeeded, however the dialog was closed. The case is held by reference, so it must outlive
  // this form.
  grid_->Editor = [this, &ownerCase](TMutualImpSC* record) {
    TMutImpDisplay dialog(this, ownerCase, record);
    dialog.exec();
    return dialog.SavedAny();
  };
  grid_->AfterConstruction();
  view_ = new TKyStringGridView(*grid_, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  grid_->RefreshDisplay();
}

// Members are destroyed before the QWidget base deletes its children, so without this the view
// would outlive grid_. Deleting a child detaches it from its parent, so Qt does not delete it
// twice.
TMutImpForm::~TMutImpForm() {
  // The view goes before the grid it shows.
  delete view_;
}

void RegisterMutualImpedanceDisplay() {
  RegisterCaseInfoDisplay(91, "FaultMutualImpedance", &TMutualImpSC::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            // A model that is no TPowerSystem gives no window. The owner arrives
                            // as void*, so it must have been passed as a QWidget*.
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? new TMutImpForm(static_cast<QWidget*>(owner), *ps) : nullptr;
                          });
}

}  // namespace ky
