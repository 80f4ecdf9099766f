// A window holding one record grid: the grid (owned) fills it through its view and is
// loaded when the window is made. Record-list windows derive from it, one class each so that
// each remembers its own placement. While open it is in the list of grid windows that
// case-wide changes refresh.
#pragma once

#include <memory>

#include "grids/stringgrid/GridContainers.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TColorKeyForm;
class TKyStringGrid;
class TKyStringGridView;

class TKyStringGridContainerForm : public TRootDialogNonKyForm, public IKyGridContainer {
  Q_OBJECT

 public:
  // Grid: made whole (AfterConstruction called); it is loaded here.
  TKyStringGridContainerForm(QWidget* owner, std::unique_ptr<TKyStringGrid> grid, const QString& caption);
  ~TKyStringGridContainerForm() override;
  TKyStringGrid& Grid() const { return *grid_; }
  TKyStringGridView& View() const { return *view_; }
  std::vector<TKyStringGrid*> ContainedGrids() const override { return {grid_.get()}; }
  // The form's colour key window (made hidden when first asked for).
  IKyColorKeyWindow* GridColorKey() override;

 private:
  TColorKeyForm* colorKey_ = nullptr;
  std::unique_ptr<TKyStringGrid> grid_;
  TKyStringGridView* view_ = nullptr;
};

}  // namespace ky
