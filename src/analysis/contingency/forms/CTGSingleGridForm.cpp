// The single-grid contingency windows (see CTGSingleGridForm.h).
#include "analysis/contingency/forms/CTGSingleGridForm.h"

#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

TCTGSingleGridForm::TCTGSingleGridForm(QWidget* owner, std::unique_ptr<TKyStringGrid> grid, const QString& caption,
                                       QSize size)
    : TRootDialogNonKyForm(owner), grid_(std::move(grid)) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_->AfterConstruction();
  grid_->RefreshDisplay();
  view_ = new TKyStringGridView(*grid_, this);
  layout->addWidget(view_, 1);
  resize(size);
}

TCTGSingleGridForm::~TCTGSingleGridForm() {
  // The view lets go of the grid before the grid goes.
  delete view_;
  view_ = nullptr;
}

}  // namespace ky
