// The editor of the program's extra monitors: the window with their grid (Insert and Show
// Dialog of its local menu open the dialog below) and the dialog that picks the monitored
// element, an interface or a branch.
#pragma once

#include <QDialog>

#include <vector>

#include "grids/forms/KyGridContainerForm.h"

class QListWidget;
class QRadioButton;

namespace ky {

class TKyATCExtraMonitorGrid;
class TKyObject;
class TPowerSystem;

class TfrmATCExtraMonitor : public QDialog {
 public:
  enum TMonitorType { InterfaceFlow = 0, LineFlow = 1 };
  // Element: the monitored element shown first (none: a new monitor).
  TfrmATCExtraMonitor(QWidget* owner, TPowerSystem& ps, TKyObject* element);
  TMonitorType MonitorType() const;
  void SetMonitorType(TMonitorType type);
  QListWidget* Chooser() const { return chooser_; }
  // The element chosen; none when no row is selected.
  TKyObject* Chosen() const;
  void Choose(TKyObject* element);

 private:
  void FillChooser();

  TPowerSystem& ps_;
  QRadioButton* interfaces_ = nullptr;
  QRadioButton* lines_ = nullptr;
  QListWidget* chooser_ = nullptr;
  std::vector<TKyObject*> objects_;
};

class TKyATCExtraMonitorGridForm : public TKyStringGridContainerForm {
 public:
  TKyATCExtraMonitorGridForm(QWidget* owner, TPowerSystem& ps);
  TKyATCExtraMonitorGrid& MonitorGrid() const;
};

// The grid's Insert and Show Dialog open TfrmATCExtraMonitor modal over the active window.
void InstallATCExtraMonitorDialog();

}  // namespace ky
