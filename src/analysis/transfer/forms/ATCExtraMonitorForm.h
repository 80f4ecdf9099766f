// The editor of the program's extra monitors: the window with their grid (Insert and Show
// Dialog of its local menu open the dialog below) and the dialog that picks the monitored
// element, an interface or a branch.
#pragma once

#include <string>

#include "grids/forms/KyGridContainerForm.h"
#include "ui/forms/RootDialogForm.h"

class QRadioButton;

namespace ky {

class TfrmReturnObject;
class TKyATCExtraMonitorGrid;
class TKyObject;
class TPowerSystem;

// The element is picked in the case's object chooser (interfaces, or the branches at a bus).
// A case of the same name that replaces the dialog's case while it is up becomes its case;
// when a case of another name comes, the dialog's case is gone and it closes as cancelled.
class TfrmATCExtraMonitor : public TRootDialogForm {
 public:
  enum TMonitorType { InterfaceFlow = 0, LineFlow = 1 };
  // Element: the monitored element shown first (none: a new monitor).
  TfrmATCExtraMonitor(QWidget* owner, TPowerSystem& ps, TKyObject* element);
  TMonitorType MonitorType() const;
  void SetMonitorType(TMonitorType type);
  TfrmReturnObject* Chooser() const { return chooser_; }
  TPowerSystem& Case() const { return *ps_; }
  // The element chosen; none when nothing of the type is selected.
  TKyObject* Chosen() const;
  void Choose(TKyObject* element);

  void DataModelReplaced(TKyGenericDataModel* model, bool flag) override;

 private:
  TPowerSystem* ps_;
  std::string caseName_;
  QRadioButton* interfaces_ = nullptr;
  QRadioButton* lines_ = nullptr;
  TfrmReturnObject* chooser_ = nullptr;
};

class TKyATCExtraMonitorGridForm : public TKyStringGridContainerForm {
 public:
  TKyATCExtraMonitorGridForm(QWidget* owner, TPowerSystem& ps);
  // Inspection, for tests and diagnostics.
  TKyATCExtraMonitorGrid& MonitorGrid() const;
};

// The grid's Insert and Show Dialog open TfrmATCExtraMonitor modal over the active window.
void InstallATCExtraMonitorDialog();

}  // namespace ky
