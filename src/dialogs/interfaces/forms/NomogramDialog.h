// "Nomogram Dialog": the case's nomograms made, edited, renamed and deleted over the editor
// (dialogs/interfaces/NomogramDialogEditor.h): the elements of interfaces A and B side by
// side, the breakpoint table and the plot of the boundary with the operating point. The
// nomogram records window lists the nomograms and their segment interfaces.
#pragma once

#include <memory>

#include "dialogs/ObjectDialogKit.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ky {

class TDEStringGridNomogram;
class TInterfaceElementOptions;
class TKyStringGridView;
class TNomoGramInterfaceStringGrid;
class TNomoGramStringGrid;
class TNomogram;
class TNomogramDialogEditor;
class TPowerSystem;
class TfrmNomogramPlot;

class TfrmNomogramDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmNomogramDialog(QWidget* owner, TPowerSystem& ps, TNomogram* nomogram, IObjectDialogPort* port = nullptr);
  ~TfrmNomogramDialog() override;

  TNomogramDialogEditor& Editor() const { return *editor_; }
  TDEStringGridNomogram* Breakpoints() const { return breakpoints_; }
  TfrmNomogramPlot* Plot() const { return plot_; }
  // The table's check and the plot of its boundary with the copies' operating point.
  bool RefreshNomogramPlot(bool showMessages);
  // Shows the editor's nomogram: the list, the table, the element grids and the plot.
  void ShowState();
  // Runs an editor command with the table's texts handed over and shown back.
  bool Run(bool (TNomogramDialogEditor::*command)());
  void OkClick();

  QComboBox* cbNomogramName = nullptr;
  QLabel* NoNomogramsNote = nullptr;
  QPushButton *btnDelete = nullptr, *btnRename = nullptr, *btnSave = nullptr, *btnSaveAs = nullptr,
              *btnOK = nullptr, *btnCancel = nullptr;
  QPushButton* btnInsert[2] = {};
  QPushButton* btnClone[2] = {};

 private:
  void TableToEditor();

  TPowerSystem& ps_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_;
  std::unique_ptr<TNomogramDialogEditor> editor_;
  TInterfaceElementOptions* elementDialog_ = nullptr;
  TDEStringGridNomogram* breakpoints_ = nullptr;
  TfrmNomogramPlot* plot_ = nullptr;
  TKyStringGridView* views_[2] = {};
  bool filling_ = false;
};

// "Nomogram Records": the nomograms and the nomograms' interfaces on two pages.
class TNomoGramStringGridFrom : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TNomoGramStringGridFrom(QWidget* owner, TPowerSystem& ps, bool interfacesPage = false);
  ~TNomoGramStringGridFrom() override;
  TNomoGramStringGrid& Nomograms() const { return *nomograms_; }
  TNomoGramInterfaceStringGrid& Interfaces() const { return *interfaces_; }
  QTabWidget* Pages = nullptr;

 private:
  std::unique_ptr<TNomoGramStringGrid> nomograms_;
  std::unique_ptr<TNomoGramInterfaceStringGrid> interfaces_;
  TKyStringGridView* views_[2] = {};
};

// The nomogram dialog for the grids' requests of "Nomogram Dialog", and the records window
// as the case information display of nomograms and of their interfaces.
void RegisterNomogramForms();

}  // namespace ky
