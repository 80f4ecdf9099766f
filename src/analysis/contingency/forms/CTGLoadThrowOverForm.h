// The bus load throw-over records window (case information display 87): the buses with the
// bus their load is thrown over to, in a grid that fills the window.
#pragma once

#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TCTGBusLoadThrowOverGrid;
class TPowerSystem;

class TCTGBusLoadThrowOverForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TCTGBusLoadThrowOverForm(QWidget* owner, TPowerSystem& ps);
  ~TCTGBusLoadThrowOverForm() override;
  TCTGBusLoadThrowOverGrid& Grid() const { return *grid_; }

 private:
  std::unique_ptr<TCTGBusLoadThrowOverGrid> grid_;
  QWidget* view_ = nullptr;
};

void RegisterCTGLoadThrowOverForm();

}  // namespace ky
