// The make-up power windows: "Make-up Power Source" (one bus and its contribution), "Make-Up
// Power Sources" (the sources of one contingency action in a grid) and the grid of the areas'
// contingency make-up participation. The rules are those of
// analysis/contingency/CTGMakeUpSource.h; questions and refusals go through the message sink.
#pragma once

#include <memory>

#include "analysis/contingency/forms/CTGSingleGridForm.h"
#include "grids/GovernorPowerFlow.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

class TCTGElement;
class TCtgDispatchRecord;
class TKyCtgMakeUpGrid;
class TPowerSystem;

class TfrmCtgMakeUpDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Source: the source changed in place on OK; null for a new one (then Made()).
  TfrmCtgMakeUpDialog(QWidget* owner, TPowerSystem& ps, TCtgDispatchRecord* source);
  ~TfrmCtgMakeUpDialog() override;

  // The source a dialog for a new one made on OK (handed over).
  std::unique_ptr<TCtgDispatchRecord> TakeMade();
  // The description of the bus number's bus; false (with the message shown and the focus
  // back in the edit) for a text that names no bus.
  bool UpdateDescription();
  void done(int result) override;

  QLineEdit* BusNumber() const { return busNumber_; }
  QLineEdit* Contribution() const { return contribution_; }
  QLabel* Description() const { return description_; }
  QPushButton* FindBus() const { return findBus_; }

 private:
  TPowerSystem& ps_;
  TCtgDispatchRecord* source_;
  std::unique_ptr<TCtgDispatchRecord> made_;
  QLineEdit* busNumber_ = nullptr;
  QLineEdit* contribution_ = nullptr;
  QLabel* description_ = nullptr;
  QPushButton* findBus_ = nullptr;
};

class TfrmMakeUpSources : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmMakeUpSources(QWidget* owner, TPowerSystem& ps, TCTGElement& action);
  ~TfrmMakeUpSources() override;
  TKyCtgMakeUpGrid& Grid() const { return *grid_; }
  TCTGElement& Action() const { return action_; }

 private:
  TCTGElement& action_;
  std::unique_ptr<TKyCtgMakeUpGrid> grid_;
  QWidget* view_ = nullptr;
};

class TAreaCTGMakeUpGenGridForm : public TCTGSingleGridForm {
  Q_OBJECT

 public:
  TAreaCTGMakeUpGenGridForm(QWidget* owner, TPowerSystem& ps);
  TAreaCTGMakeUpGenGrid& Grid() const { return static_cast<TAreaCTGMakeUpGenGrid&>(BaseGrid()); }
};

// Installs the source dialog and the sources window as the contingency grids' and registers
// the area grid as case information display 88.
void RegisterCTGMakeUpForms();

}  // namespace ky
