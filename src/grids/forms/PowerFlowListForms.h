// The windows of the power flow lists: the power flow list window over every listed bus and
// the one quick power flow list window, to which the case grids add bus blocks.
#pragma once

#include <QPointer>

#include <memory>

#include "grids/forms/KyGridContainerForm.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/RootDialogForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

class TBus;
class TKyPoutStringGrid;
class TKyQuickPoutList;
class TPowerSystem;

// The power flow list: the grid fills the window's width.
class TPoutRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TPoutRecList(QWidget* owner, TPowerSystem& ps, void* onelineForm = nullptr);
  TKyPoutStringGrid& PoutGrid() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Shown first, the window widens to its widest line (the MW column closes the lines) where
  // the room it has allows; the main window fits it into view.
  void showEvent(QShowEvent* event) override;

 private:
  bool widened_ = false;
};

// The quick list's lines with the commands that read them back.
class TQPCircularListBox : public TCircularListBox {
  Q_OBJECT
 public:
  TQPCircularListBox(TPowerSystem& ps, QWidget* parent);
  ~TQPCircularListBox() override;
  TKyQuickPoutList& Blocks() const { return *blocks_; }
  bool PrepareMenu() override;

  // The commands on the current line.
  void DisplayObjectDialog();
  void GotoLinesOtherBus();
  void FindShortestPath();
  void ToggleLineStatus();

 protected:
  void WritePrintHeader(QTextStream& out) override;

 private:
  int CurrentLine() const;
  std::unique_ptr<TKyQuickPoutList> blocks_;
  QAction* items_[4] = {};
  QAction* viewMSLines_ = nullptr;
};

class TQuickPoutForm : public TRootDialogForm {
  Q_OBJECT
 public:
  TQuickPoutForm(QWidget* owner, TPowerSystem& ps);
  ~TQuickPoutForm() override;
  TPowerSystem& Case() const { return *ps_; }
  TQPCircularListBox& List() const { return *list_; }
  QLineEdit& BusBox() const { return *buses_; }
  // Show Buses: the blocks of the buses of the range in the bus box.
  void ShowBuses();
  // Close while idle; Abort while a range runs.
  void CloseOrAbort();
  bool Running() const;
  void UpdateCaption();

  // The one quick list window (null when none is open).
  static TQuickPoutForm* Shared();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TPowerSystem* ps_;
  TQPCircularListBox* list_ = nullptr;
  QLineEdit* buses_ = nullptr;
  QPushButton* stop_ = nullptr;
};

// Adds the bus's block to the shared quick list window, made on first use; it comes to the
// front with the block in view from its first line.
void ShowBusInQuickList(TPowerSystem& ps, TBus* bus);
// The shared quick list window; null while there is none.
TQuickPoutForm* SharedQuickPowerFlowList();

// Installs the quick list hook of the case grids.
void RegisterPowerFlowListForms();

}  // namespace ky
