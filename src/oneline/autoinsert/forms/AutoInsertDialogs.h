// The settings dialogs of the automatic insertion on a case diagram: the one of lines,
// generators, loads, switched shunts and the combined command (which controls show depends
// on the command; the stub reset uses it too), and the one of interfaces; with the commands
// that show them and run.
#pragma once

#include <functional>

#include "oneline/autoinsert/AutoInsertDialogValues.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ky {

class Tautolinedlg : public TRootDialogForm {
 public:
  explicit Tautolinedlg(QWidget* owner);

  void LoadValues(const TAutoLineDialogValues& values);
  // The values shown, with the layout flags of the ones loaded.
  TAutoLineDialogValues Values() const;
  // Shows "Default Drawing Values" and runs Open on a click; without one the button is hidden.
  void SetDefaultDrawingOpener(std::function<void()> open);
  // The opener every new dialog takes (installed at start-up; the owner is the dialog).
  static void SetProgramDefaultDrawingOpener(std::function<void(QWidget* owner)> open);

  QWidget* panKVDependent = nullptr;
  QWidget* panNoKVDependent = nullptr;
  QDoubleSpinBox* rseMinKV = nullptr;
  QPushButton* Button1 = nullptr;
  QCheckBox* chkAISelected = nullptr;
  QCheckBox* InsEquiv = nullptr;
  QCheckBox* InsertTextFields = nullptr;
  QGroupBox* BusTies = nullptr;
  QLineEdit* MaxBTBI = nullptr;
  QCheckBox* NoBTBStubs = nullptr;
  QCheckBox* OneCB = nullptr;
  QCheckBox* cbALINoPieIfLimitIsZero = nullptr;
  QCheckBox* cbAutoInsertMSLines = nullptr;

 private:
  TAutoLineDialogValues loaded_;
  std::function<void()> openDefaults_;
};

class TAutoInfDlg : public TRootDialogForm {
 public:
  explicit TAutoInfDlg(QWidget* owner);

  void LoadValues(const TAutoInterfaceDialogValues& values);
  TAutoInterfaceDialogValues Values() const;
  // True once the user changed the pie chart size.
  bool PieChartSizeModified() const { return sizeModified_; }

  QGroupBox* Options = nullptr;
  QCheckBox* InsertIFPC = nullptr;
  QDoubleSpinBox* PieChartSize = nullptr;
  QLineEdit* NotShown = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* chkAreaZone = nullptr;
  QCheckBox* chkLines = nullptr;
  QDoubleSpinBox* eMinLength = nullptr;

 private:
  bool sizeModified_ = false;
};

// The command's dialog (when asked for), then the run; nothing on Cancel (the settings stay
// as they were). What the run added.
TAutoInsertCounts AutoInsertWithDialog(QWidget* owner, TKyForm& window, TAutoInsertCommand command, bool showDialog);
// The settings of the automatic line insertion alone, under the caption, not restricted to
// selected objects; OK stores them in the process's settings and answers true.
bool AutoInsertOptionsDialog(QWidget* owner, const std::u16string& caption);
// The interface insertion: the dialog (when asked for), then the run with its pie size and
// minimum length; without the dialog the default pie size and no minimum. The symbols added.
int AutoInsertInterfacesWithDialog(QWidget* owner, TKyForm& window, bool showDialog);
// The stub reset's settings on the insertion settings dialog; OK stores them in the process's
// settings and answers true.
bool ResetStubsDialog(QWidget* owner, bool hasSelection);
// The stub reset through its settings dialog (and its confirmation from 50 symbols on); the
// window repainted when anything was reset. The number of symbols reset.
int ResetStubLocationsWithDialog(QWidget* owner, TKyForm& window);

}  // namespace ky
