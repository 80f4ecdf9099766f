/*
 * Edits a nomogram, meaning its two interfaces and a breakpoint table with a live plot, and lists
 * nomogram records in a second, tabbed window. TfrmNomogramDialog keeps its data in the editor:
 * TableToEditor copies the breakpoints in before a command or check, and ShowState refills the
 * controls from the editor afterwards. Changes to the elements or the table go through
 * RefreshNomogramPlot, which redraws only from a valid state. RegisterNomogramForms links both
 * windows to the case grids' dialog requests and to the case information displays.
 */
#include "dialogs/interfaces/forms/NomogramDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "dialogs/interfaces/InterfaceRecordGrids.h"
#include "dialogs/interfaces/NomogramDialogEditor.h"
#include "dialogs/interfaces/forms/InterfaceElementOptions.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "network/interfaces/forms/DEStringGridNomogram.h"
#include "network/interfaces/forms/NomogramPlotForm.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

TfrmNomogramDialog::TfrmNomogramDialog(QWidget* owner, TPowerSystem& ps, TNomogram* nomogram, IObjectDialogPort* port)
    : TRootDialogNonKyForm(owner), ps_(ps), port_(port ? port : &sinkPort_) {
  setWindowTitle(QStringLiteral("Nomogram Dialog"));
  setObjectName(QStringLiteral("frmNomogramDialog"));
  setProperty("helpContext", 1273);
  // The editor owns the two element grids, so it has to exist before the loop below hooks and
  // shows them.
  editor_ = std::make_unique<TNomogramDialogEditor>(ps, *port_, nomogram);
  editor_->AskName = [](const std::u16string& caption, const std::u16string& prompt, const std::string& initial) {
    return KyInputQuery(caption, prompt, initial);
  };
  // One element dialog serves both grids; each run is given the interface and element it works on.
  elementDialog_ = new TInterfaceElementOptions(this, ps);
  elementDialog_->SetPort(port_);

  auto button = [this](const char* name, const QString& text) { return NamedButton(this, name, text); };
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Nomogram"), this));
  cbNomogramName = new QComboBox(this);
  cbNomogramName->setObjectName(QStringLiteral("cbNomogramName"));
  cbNomogramName->setMinimumWidth(220);
  top->addWidget(cbNomogramName);
  NoNomogramsNote = new QLabel(QStringLiteral("   No nomograms defined.  Click Save to create one."), this);
  NoNomogramsNote->setObjectName(QStringLiteral("NoNomogramsNote"));
  top->addWidget(NoNomogramsNote);
  btnDelete = button("btnDelete", QStringLiteral("Delete"));
  btnRename = button("btnRename", QStringLiteral("Rename"));
  btnSave = button("btnSave", QStringLiteral("Save"));
  btnSaveAs = button("btnSaveAs", QStringLiteral("Save As"));
  for (QPushButton* b : {btnDelete, btnRename, btnSave, btnSaveAs}) top->addWidget(b);
  top->addStretch(1);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  for (int k = 0; k < 2; ++k) {
    auto* box = new QGroupBox(k == 0 ? QStringLiteral("  Interface A") : QStringLiteral("  Interface B"), this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    btnInsert[k] = button(k == 0 ? "btnInsertA" : "btnInsertB", QStringLiteral("Insert New Element"));
    btnClone[k] = button(k == 0 ? "btnCloneA" : "btnCloneB", QStringLiteral("Clone Elements From ..."));
    row->addWidget(btnInsert[k]);
    row->addWidget(btnClone[k]);
    row->addStretch(1);
    boxLayout->addLayout(row);
    TElementStringGrid& grid = k == 0 ? editor_->GridA() : editor_->GridB();
    // The grid asks for the element dialog through this hook, and the result tells it whether the
    // dialog was accepted.
    grid.OnElementDialog = [this](TInterface& i, TInterfaceElement* e) {
      return RunInterfaceElementDialog(*elementDialog_, i, e);
    };
    // Element edits redraw the plot silently, since the user may still be halfway through building
    // the interface.
    grid.OnElementsChanged = [this] { RefreshNomogramPlot(false); };
    views_[k] = new TKyStringGridView(grid, box);
    boxLayout->addWidget(views_[k], 1);
    middle->addWidget(box, 1);
  }
  layout->addLayout(middle, 1);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* breakpointsBox = new QGroupBox(QStringLiteral("Nomogram Breakpoints"), splitter);
  auto* breakpointsLayout = new QVBoxLayout(breakpointsBox);
  breakpoints_ = new TDEStringGridNomogram(breakpointsBox);
  breakpoints_->setObjectName(QStringLiteral("Breakpoints"));
  // The table uses the plot refresh as its validator: the result says whether the breakpoints are
  // valid, and the argument whether a failure is reported.
  breakpoints_->SetValidator([this](bool show) { return RefreshNomogramPlot(show); });
  breakpointsLayout->addWidget(breakpoints_);
  splitter->addWidget(breakpointsBox);
  plot_ = new TfrmNomogramPlot(splitter);
  // Plain widget flags make the plot form a pane of the splitter instead of a window of its own.
  plot_->setWindowFlags(Qt::Widget);
  splitter->addWidget(plot_);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  btnOK = button("btnOK", QStringLiteral("OK"));
  auto* help = button("btnHelp", QStringLiteral("Help"));
  help->setEnabled(false);
  btnCancel = button("btnCancel", QStringLiteral("Cancel"));
  for (QPushButton* b : {btnOK, help, btnCancel}) bottom->addWidget(b);
  layout->addLayout(bottom);
  resize(900, 640);

  connect(cbNomogramName, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    // Ignores the box while ShowState is refilling it, so that a half-filled list cannot choose a
    // nomogram.
    if (filling_) return;
    editor_->Choose(index);
    ShowState();
  });
  connect(btnSave, &QPushButton::clicked, this, [this] { Run(&TNomogramDialogEditor::Save); });
  connect(btnSaveAs, &QPushButton::clicked, this, [this] { Run(&TNomogramDialogEditor::SaveAs); });
  connect(btnRename, &QPushButton::clicked, this, [this] { Run(&TNomogramDialogEditor::Rename); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { Run(&TNomogramDialogEditor::Delete); });
  for (int k = 0; k < 2; ++k) {
    connect(btnInsert[k], &QPushButton::clicked, this, [this, k] {
      (k == 0 ? editor_->GridA() : editor_->GridB()).DoInsert();
      RefreshNomogramPlot(false);
    });
    connect(btnClone[k], &QPushButton::clicked, this, [this, k] {
      // A cancelled chooser gives null and the cast keeps it null, so nothing is cloned and the
      // refresh below only redraws the present state.
      if (auto* source = dynamic_cast<TInterface*>(ChooseObjectOfClass(&ps_, &TInterface::StaticClass(), this)))
        editor_->CloneInto(k == 0, *source);
      RefreshNomogramPlot(false);
    });
  }
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  // Comes last because it fills the name box, the table and the plot, which must all exist by
  // then.
  ShowState();
}

TfrmNomogramDialog::~TfrmNomogramDialog() {
  // The views go before the grids they show.
  delete views_[0];
  delete views_[1];
}

// The table's grid and the editor's breakpoints are separate copies. This is the direction from
// screen to editor; ShowState goes the other way, so a command run without this call first would
// miss what is in the table.
void TfrmNomogramDialog::TableToEditor() { editor_->Breakpoints() = breakpoints_->Grid(); }

// Rebuilds the controls from the editor after a choice or command, since either may change the
// names, the selection and the breakpoints together.
void TfrmNomogramDialog::ShowState() {
  filling_ = true;
  cbNomogramName->clear();
  for (const std::string& name : editor_->Names()) cbNomogramName->addItem(QString::fromStdString(name));
  cbNomogramName->setCurrentIndex(editor_->Selected());
  NoNomogramsNote->setVisible(editor_->NoteShown());
  // The note and the name box take turns: the box is hidden exactly when the note shows.
  cbNomogramName->setVisible(!editor_->NoteShown());
  // A copy is taken because the table's validator writes into the editor's breakpoints; the source
  // of the fill stays fixed even if filling sets the validator off.
  const TDEGridData table = editor_->Breakpoints();
  breakpoints_->ChangeGrid([&table](TDEGridData& grid) { grid = table; });
  // A multiplier of 1000 labels both axes in kW, any other value in MW, so a caption ends in "
  // [kW]" or " [MW]".
  const std::string unit = PowerUnitMultiplier() == 1000 ? "kW" : "MW";
  plot_->SetAxisCaptions(WideToUTF8(GetBmcText("nomogramPlot", "KYS_BMC_InterfaceA")) + " [" + unit + "]",
                         WideToUTF8(GetBmcText("nomogramPlot", "KYS_BMC_InterfaceB")) + " [" + unit + "]");
  // With no nomogram chosen the plot is emptied, so the curve of an earlier one does not linger.
  if (TNomogram* n = editor_->Nomogram())
    TNomogram::ShowNomogram(n, plot_);
  else
    plot_->ClearPoints();
  filling_ = false;
}

// Checks the table as it stands on screen and draws it only when valid. On a failure the plot
// keeps its last picture, and the message appears only if asked for. The result doubles as the
// validator's answer to the table.
bool TfrmNomogramDialog::RefreshNomogramPlot(bool showMessages) {
  TableToEditor();
  const TNomogramValidation check = editor_->Check();
  if (!check.Valid) {
    if (showMessages) port_->ShowMessage(UTF8ToWide(check.Message));
    return false;
  }
  // The operating point comes from the editor as a local value, and its address is needed only for
  // the drawing call below.
  const TNomogramOperatingPoint point = editor_->OperatingPoint();
  TNomogram::ShowGrid(editor_->Breakpoints(), &point, plot_);
  return true;
}

// Common path of Save, Save As, Rename and Delete, with the editor's method passed as a member
// pointer. The table goes in before the command so that it works on the current breakpoints, and
// the controls are refilled whether or not it succeeded.
bool TfrmNomogramDialog::Run(bool (TNomogramDialogEditor::*command)()) {
  TableToEditor();
  const bool done = ((*editor_).*command)();
  ShowState();
  return done;
}

void TfrmNomogramDialog::OkClick() {
  TableToEditor();
  const bool close = editor_->Ok();
  ShowState();
  // Only a successful Ok closes the dialog; otherwise it stays open, showing the editor's present
  // state. Cancel takes neither step and rejects directly.
  if (close) accept();
}

// ---- The records window ----

TNomoGramStringGridFrom::TNomoGramStringGridFrom(QWidget* owner, TPowerSystem& ps, bool interfacesPage)
    : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Nomogram Records"));
  setObjectName(QStringLiteral("NomoGramStringGridFrom"));
  setProperty("helpContext", 2057);
  nomograms_ = std::make_unique<TNomoGramStringGrid>(&ps, 85);
  // AfterConstruction is called by hand, once the grid is fully built and before a view is
  // attached to it.
  nomograms_->AfterConstruction();
  interfaces_ = std::make_unique<TNomoGramInterfaceStringGrid>(&ps, 85);
  interfaces_->AfterConstruction();
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  views_[0] = new TKyStringGridView(*nomograms_, Pages);
  views_[1] = new TKyStringGridView(*interfaces_, Pages);
  Pages->addTab(views_[0], QStringLiteral("Nomograms"));
  Pages->addTab(views_[1], QStringLiteral("Nomogram Interfaces"));
  layout->addWidget(Pages);
  nomograms_->RefreshData();
  interfaces_->RefreshData();
  // Only the page that comes to the front is redrawn. Index 0 is the nomograms page because it was
  // added first.
  connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 0)
      nomograms_->RefreshDisplay();
    else
      interfaces_->RefreshDisplay();
  });
  // The handler is already connected, so opening on the interfaces page moves the index from 0 to
  // 1 and refreshes that grid's display. Opening on the nomograms page leaves the index at 0 and
  // sends no signal.
  Pages->setCurrentIndex(interfacesPage ? 1 : 0);
  resize(760, 360);
}

TNomoGramStringGridFrom::~TNomoGramStringGridFrom() {
  // The grids are members and would be destroyed before the base class deletes its child widgets,
  // leaving the views on dead grids. Deleting a view here also takes it out of its parent, so it
  // is not deleted twice.
  delete views_[0];
  delete views_[1];
}

void RegisterNomogramForms() {
  static bool registered = false;
  // A second call must not get past this point: it would wrap the dialog handler around itself and
  // register the displays again.
  if (registered) return;
  registered = true;
  // The earlier handler is copied into the lambda before the assignment replaces it, which makes a
  // chain. Requests for another dialog, or without a case, pass to it, and if there is none the
  // answer is cancel.
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == KyNomogramDialog && request.Case) {
      // A record that is missing or is not a nomogram reaches the dialog as null. The dialog lives
      // on the stack, so it is gone before the result returns to the grid.
      TfrmNomogramDialog dialog(QApplication::activeWindow(), *request.Case, dynamic_cast<TNomogram*>(request.Record));
      return RunModalDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
  // Both displays open the same records window; the one for nomogram interfaces passes true to
  // start on the second page. A model that is not a power system yields null instead of a window.
  RegisterCaseInfoDisplay(38, "Nomogram", &TNomogram::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? new TNomoGramStringGridFrom(static_cast<QWidget*>(owner), *ps) : nullptr;
                          });
  RegisterCaseInfoDisplay(39, "NomogramInterface", &TNomogramInterface::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? new TNomoGramStringGridFrom(static_cast<QWidget*>(owner), *ps, true)
                                      : nullptr;
                          });
}

}  // namespace ky
