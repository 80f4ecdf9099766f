// Two windows of contingency results, each a grid that fills the window: what the
// contingencies' actions did when each contingency was last applied (case information
// display 77) and the violations of all contingencies (display 75).
#pragma once

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/forms/CTGSingleGridForm.h"

namespace ky {

class TWhatOccurredDuringCTGRecForm : public TCTGSingleGridForm {
  Q_OBJECT

 public:
  TWhatOccurredDuringCTGRecForm(QWidget* owner, TPowerSystem& ps);
  TKyWhatOccurredDuringCTGRecStringGrid& Grid() const {
    return static_cast<TKyWhatOccurredDuringCTGRecStringGrid&>(BaseGrid());
  }
};

class TKyViolationCTGGenericStringGridForm : public TCTGSingleGridForm {
  Q_OBJECT

 public:
  TKyViolationCTGGenericStringGridForm(QWidget* owner, TPowerSystem& ps);
  TKyViolationCTGGenericStringGrid& Grid() const { return static_cast<TKyViolationCTGGenericStringGrid&>(BaseGrid()); }
};

// Registers both windows as case information displays, and the contingency list grid's
// what-occurred list and auto-insertion dialog.
void RegisterCTGWhatOccurredForm();

}  // namespace ky
