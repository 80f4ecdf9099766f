// The window of what the contingencies' actions did when each contingency was last applied
// (case information display 77), a grid that fills the window.
#pragma once

#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TKyWhatOccurredDuringCTGRecStringGrid;
class TPowerSystem;

class TWhatOccurredDuringCTGRecForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TWhatOccurredDuringCTGRecForm(QWidget* owner, TPowerSystem& ps);
  ~TWhatOccurredDuringCTGRecForm() override;
  TKyWhatOccurredDuringCTGRecStringGrid& Grid() const { return *grid_; }

 private:
  std::unique_ptr<TKyWhatOccurredDuringCTGRecStringGrid> grid_;
  QWidget* view_ = nullptr;
};

void RegisterCTGWhatOccurredForm();

}  // namespace ky
