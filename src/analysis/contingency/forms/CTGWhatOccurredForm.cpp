// The what-occurred window (see CTGWhatOccurredForm.h).
#include "analysis/contingency/forms/CTGWhatOccurredForm.h"

#include <QVBoxLayout>

#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGApply.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"
#include "network/ContingencyObjectViolList.h"

namespace ky {

TWhatOccurredDuringCTGRecForm::TWhatOccurredDuringCTGRecForm(QWidget* owner, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner) {
  setWindowTitle(QString::fromStdU16String(TWhatOccurredDuringCTGRec::StaticClass().objectNamePretty()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = std::make_unique<TKyWhatOccurredDuringCTGRecStringGrid>(&ps);
  grid_->AfterConstruction();
  grid_->RefreshDisplay();
  view_ = new TKyStringGridView(*grid_, this);
  layout->addWidget(view_, 1);
  resize(760, 320);
}

TWhatOccurredDuringCTGRecForm::~TWhatOccurredDuringCTGRecForm() {
  // The view lets go of the grid before the grid goes.
  delete view_;
  view_ = nullptr;
}

TKyViolationCTGGenericStringGridForm::TKyViolationCTGGenericStringGridForm(QWidget* owner, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner) {
  setWindowTitle(QString::fromStdU16String(GetBmcText("CtgAnFrm", "KYS_BMC_AllContingencyViolations")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = std::make_unique<TKyViolationCTGGenericStringGrid>(&ps);
  grid_->AfterConstruction();
  grid_->RefreshDisplay();
  view_ = new TKyStringGridView(*grid_, this);
  layout->addWidget(view_, 1);
  resize(640, 320);
}

TKyViolationCTGGenericStringGridForm::~TKyViolationCTGGenericStringGridForm() {
  delete view_;
  view_ = nullptr;
}

void RegisterCTGWhatOccurredForm() {
  RegisterCaseInfoDisplay(75, "ContingencyViolations", &TViolationCTG::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            if (!ps) return nullptr;
                            return new TKyViolationCTGGenericStringGridForm(static_cast<QWidget*>(owner), *ps);
                          });
  RegisterCaseInfoDisplay(77, "ContingencyWhatOccurred", &TWhatOccurredDuringCTGRec::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            if (!ps) return nullptr;
                            return new TWhatOccurredDuringCTGRecForm(static_cast<QWidget*>(owner), *ps);
                          });
}

}  // namespace ky
