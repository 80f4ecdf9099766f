// The one-grid window (see KyGridContainerForm.h).
#include "grids/forms/KyGridContainerForm.h"

#include <QVBoxLayout>

#include "grids/stringgrid/KyStringGrid.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/forms/ColorKeyForm.h"

namespace ky {

// The grid must not be null, since it is dereferenced at once. The body uses grid_ because the
// parameter is empty after the move.
TKyStringGridContainerForm::TKyStringGridContainerForm(QWidget* owner, std::unique_ptr<TKyStringGrid> grid,
                                                       const QString& caption)
    : TRootDialogNonKyForm(owner), grid_(std::move(grid)) {
  CloseOnEscape = false;
  setWindowTitle(caption);
  view_ = new TKyStringGridView(*grid_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // Loaded after the view has attached itself to the grid, so the view hears of the changes.
  grid_->RefreshDisplay();
  RegisterGridContainer(this);
}

// Leaves the list first, so the list never holds a form whose view is gone.
TKyStringGridContainerForm::~TKyStringGridContainerForm() {
  UnregisterGridContainer(this);
  // The view goes before the grid it shows.
  delete view_;
}

IKyColorKeyWindow* TKyStringGridContainerForm::GridColorKey() {
  if (!colorKey_) colorKey_ = new TColorKeyForm(this, this);
  return colorKey_;
}

}  // namespace ky
