// The window "Zero Sequence Mutual Impedance Records for Short Circuit Analysis": the case's
// mutual couplings in their grid on their own, records inserted and edited in the mutual
// impedance dialog.
#pragma once

#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TKyStringGridView;
class TMutImpStringGrid;
class TPowerSystem;

class TMutImpForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TMutImpForm(QWidget* owner, TPowerSystem& ownerCase);
  ~TMutImpForm() override;
  TMutImpStringGrid& Grid() const { return *grid_; }

 private:
  std::unique_ptr<TMutImpStringGrid> grid_;
  TKyStringGridView* view_ = nullptr;
};

// Registers the window as display 91 of the case information display registry (start-up).
void RegisterMutualImpedanceDisplay();

}  // namespace ky
