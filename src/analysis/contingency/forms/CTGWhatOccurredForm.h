// Two windows of contingency results, each a grid that fills the window: what the
// contingencies' actions did when each contingency was last applied (case information
// display 77) and the violations of all contingencies (display 75).
#pragma once

#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TKyViolationCTGGenericStringGrid;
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

class TKyViolationCTGGenericStringGridForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TKyViolationCTGGenericStringGridForm(QWidget* owner, TPowerSystem& ps);
  ~TKyViolationCTGGenericStringGridForm() override;
  TKyViolationCTGGenericStringGrid& Grid() const { return *grid_; }

 private:
  std::unique_ptr<TKyViolationCTGGenericStringGrid> grid_;
  QWidget* view_ = nullptr;
};

// Registers both windows as case information displays.
void RegisterCTGWhatOccurredForm();

}  // namespace ky
