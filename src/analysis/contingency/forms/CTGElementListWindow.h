// The window "Contingency Elements": every action of every contingency of the case in one
// grid (analysis/contingency/CTGElementListGrid.h).
#pragma once

#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TCTGElementStringGrid;
class TKyStringGridView;
class TPowerSystem;

class TCTGele : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TCTGele(QWidget* owner, TPowerSystem& ps);
  ~TCTGele() override;
  TCTGElementStringGrid& Grid() const { return *grid_; }

 private:
  std::unique_ptr<TCTGElementStringGrid> grid_;
  TKyStringGridView* view_ = nullptr;
};

// Registers the window as case information display 76.
void RegisterCTGElementListWindow();

}  // namespace ky
