// The LP variable and tableau row dialogs (see LPDialogs.h).
#include "analysis/scopf/forms/LPDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPTableau.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "analysis/opf/lp/LPVariables.h"
#include "analysis/scopf/LPDetailGrids.h"
#include "analysis/scopf/SCOPFGrids.h"
#include "foundation/NumberFormat.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {
namespace {

// The edit is a child of owner, so Qt deletes it along with the dialog.
QLineEdit* ReadOnlyEdit(QWidget* owner) {
  auto* edit = new QLineEdit(owner);
  edit->setReadOnly(true);
  return edit;
}

// The text is made for a fixed width; the trim removes blanks at its ends so that the number
// starts at the edge of the field.
QString Number(int width, int decimals, double value) {
  return QString::fromStdString(FormatRealWithDecimalsDot(width, decimals, value)).trimmed();
}

QString Integer(int value) { return QString::number(value); }

// A Close button under the pages.
void AddCloseButton(QDialog& dialog, QVBoxLayout& layout) {
  // Qt gives the Close button the reject role, so a click arrives as rejected and not as accepted.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout.addWidget(buttons);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Variable

TLPVariableDlg::TLPVariableDlg(QWidget* owner, TPowerSystem* ps, TLPTableau& tableau, int variableIndex,
                               const std::array<TKyStringGridCust*, 3>& layouts)
    : TRootDialogNonKyForm(owner), tableau_(tableau) {
  setWindowTitle(QStringLiteral("LP Variable Dialog"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout();
  // Caption k labels edit k, while ShowVariable fills the edits by their enumerators. The captions
  // must therefore stay in the order of the enumerators, and the check box texts below likewise.
  static const char* const captions[EditCount] = {
      "Name", "Index", "Basis Position", "Nonbasic Position", "Value", "Breakpoint Index", "Number of Segments",
      "Cost Up", "Cost Down", "Reduced Cost Up", "Reduced Cost Down"};
  for (int k = 0; k < EditCount; ++k) {
    edits_[k] = ReadOnlyEdit(this);
    fields->addRow(QString::fromLatin1(captions[k]), edits_[k]);
  }
  static const char* const boxes[BoxCount] = {"Currently At Breakpoint", "Eligible for Control",
                                              "Can Move Up (not at maximum)", "Can Move Down (not at minimum)"};
  for (int k = 0; k < BoxCount; ++k) {
    boxes_[k] = new QCheckBox(QString::fromLatin1(boxes[k]), this);
    // Disabled boxes only display: the user cannot change them, while ShowVariable still can.
    boxes_[k]->setEnabled(false);
    fields->addRow(boxes_[k]);
  }
  spin_ = new QSpinBox(this);
  // An empty tableau still gets the range 1 to 1; ShowVariable then finds no variable and leaves
  // the fields blank.
  spin_->setRange(1, std::max(1, tableau_.VariableCount()));
  fields->addRow(QStringLiteral("Variable"), spin_);
  layout->addLayout(fields);

  // Made without a variable; the ShowVariable call at the end of the constructor supplies it. The
  // three layouts are taken in the order cost segments, by constraint, by basic variable.
  segments_ = std::make_unique<TLPCostSegmentsGrid>(ps, nullptr, 75, layouts[0]);
  segments_->AfterConstruction();
  byConstraint_ = std::make_unique<TLPReducedCostDetailGrid>(ps, &tableau_, 75, layouts[1]);
  byConstraint_->AfterConstruction();
  byBasic_ = std::make_unique<TLPReducedCostDetailGrid2>(ps, &tableau_, 75, layouts[2]);
  byBasic_->AfterConstruction();
  pages_ = new QTabWidget(this);
  pages_->addTab(new TKyStringGridView(*segments_, pages_), QStringLiteral("Cost Segments"));
  pages_->addTab(new TKyStringGridView(*byConstraint_, pages_), QStringLiteral("Reduced Cost Details by Constraint"));
  pages_->addTab(new TKyStringGridView(*byBasic_, pages_), QStringLiteral("Reduced Cost Details by Basic Variable"));
  layout->addWidget(pages_);
  AddCloseButton(*this, *layout);
  // Connected only now because setRange above already moves the spin box from 0 to 1 and signals
  // it, at a time when the grids do not exist. The comparison with index_ stops a second pass for
  // a variable that is already shown.
  connect(spin_, &QSpinBox::valueChanged, this, [this](int value) {
    if (value != index_) ShowVariable(value);
  });
  ShowVariable(variableIndex);
}

// The grids are members and are destroyed as soon as this body ends, whereas Qt deletes child
// widgets later, in the base class destructor. Left to Qt, the views would outlive their grids.
// findChildren returns a list of its own, so deleting while looping over it does no harm.
TLPVariableDlg::~TLPVariableDlg() {
  // The views go before the grids they show.
  for (QWidget* child : findChildren<TKyStringGridView*>()) delete child;
}

void TLPVariableDlg::ShowVariable(int index) {
  // With 40 variables, 0 becomes 1 and 99 becomes 40. The inner max keeps the upper bound from
  // falling below the lower one, which clamp does not allow.
  index_ = std::clamp(index, 1, std::max(1, tableau_.VariableCount()));
  TLPVariable* v = tableau_.Variable(index_);
  // The grids are given the variable even when it is null, and are refreshed before the null test
  // below, so they do not go on showing the former one.
  segments_->SetVariable(v);
  byConstraint_->SetVariable(v, index_);
  byBasic_->SetVariable(v, index_);
  segments_->RefreshData();
  byConstraint_->RefreshData();
  byBasic_->RefreshData();
  for (QLineEdit* edit : edits_) edit->clear();
  for (QCheckBox* box : boxes_) box->setChecked(false);
  // Keeps setValue from calling back into this method through valueChanged; the block lasts until
  // the method returns.
  const QSignalBlocker block(spin_);
  spin_->setValue(index_);
  if (!v) return;
  edits_[Name]->setText(QString::fromStdString(v->GetName()));
  edits_[VariableIndex]->setText(Integer(v->Index()));
  edits_[BasisPosition]->setText(Integer(v->BasisPosition()));
  edits_[NonBasicPosition]->setText(Integer(v->NonBasicPosition()));
  edits_[Value]->setText(Number(12, 5, v->Value()));
  edits_[BreakPoint]->setText(Integer(v->GetBreakPoint()));
  edits_[SegmentCount]->setText(Integer(v->SegmentCount()));
  edits_[CostUp]->setText(Number(12, 5, v->CurrentCost()));
  edits_[CostDown]->setText(Number(12, 5, v->CostDown()));
  edits_[ReducedCostUp]->setText(Number(12, 5, v->ReducedCostUp()));
  edits_[ReducedCostDown]->setText(Number(12, 5, v->ReducedCostDown()));
  boxes_[AtBreakPoint]->setChecked(v->AtBreakPoint());
  boxes_[Eligible]->setChecked(v->Eligible());
  boxes_[CanMoveUp]->setChecked(v->CanMoveUp());
  boxes_[CanMoveDown]->setChecked(v->CanMoveDown());
}

// ---------------------------------------------------------------------------------------
// Row

TLPRowDlg::TLPRowDlg(QWidget* owner, TPowerSystem* ps, TLPTableau& tableau, int rowNumber,
                     const std::array<TKyStringGridCust*, 2>& layouts)
    : TRootDialogNonKyForm(owner), tableau_(tableau) {
  setWindowTitle(QStringLiteral("LP Tableau Row Dialog"));
  // The list is rebuilt before its pointer is taken, because the control grid made below keeps
  // that pointer for the life of the dialog.
  tableau_.RebuildKeyList();
  keys_ = tableau_.VariableKeyList();
  coefficients_.SetCount(tableau_.VariableCount());
  if (keys_) {
    // The key list belongs to the tableau and is only borrowed: while the dialog is open it shows
    // this dialog's coefficients, and its own vector is remembered so that the destructor can put
    // it back.
    keysOwnVector_ = keys_->DisplayVector();
    keys_->SetDisplayVector(&coefficients_);
  }
  // Done once, before the first ShowRow fills the marginal cost grid, and left out when the
  // tableau has no rows.
  if (tableau_.RowCount() > 0) tableau_.Refactor();

  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout();
  static const char* const captions[EditCount] = {"Name",           "Row Number", "Right-hand Side",
                                                  "Marginal Cost",  "Slack Index", "Slack Value"};
  for (int k = 0; k < EditCount; ++k) {
    edits_[k] = ReadOnlyEdit(this);
    fields->addRow(QString::fromLatin1(captions[k]), edits_[k]);
  }
  spin_ = new QSpinBox(this);
  spin_->setRange(1, std::max(1, tableau_.RowCount()));
  fields->addRow(QStringLiteral("Row"), spin_);
  layout->addLayout(fields);

  mcGrid_ = std::make_unique<TLPRowMCDetailGrid>(ps, &tableau_, 75, layouts[0]);
  mcGrid_->AfterConstruction();
  controlGrid_ = std::make_unique<TLPControlSenseGrid>(ps, keys_, 75, layouts[1]);
  controlGrid_->AfterConstruction();
  pages_ = new QTabWidget(this);
  pages_->addTab(new TKyStringGridView(*mcGrid_, pages_), QStringLiteral("Marginal Cost Components by Basic Variable"));
  pages_->addTab(new TKyStringGridView(*controlGrid_, pages_), QStringLiteral("Control Sensitivities"));
  layout->addWidget(pages_);
  AddCloseButton(*this, *layout);
  // Connected after the grids are made, for the same reason as in the variable dialog: setRange
  // already signals a change.
  connect(spin_, &QSpinBox::valueChanged, this, [this](int value) {
    if (value != row_) ShowRow(value);
  });
  ShowRow(rowNumber);
}

// The views are deleted first for the same reason as in the variable dialog.
TLPRowDlg::~TLPRowDlg() {
  for (QWidget* child : findChildren<TKyStringGridView*>()) delete child;
  // Must happen before the dialog is gone: coefficients_ is a member, and the key list would
  // otherwise keep pointing at it after its destruction.
  if (keys_) keys_->SetDisplayVector(keysOwnVector_);
}

void TLPRowDlg::ShowRow(int rowNumber) {
  // The number is taken as given, without a clamp. If it names no row, the fields stay blank and
  // the method returns before it reaches the grids and the spin box.
  row_ = rowNumber;
  for (QLineEdit* edit : edits_) edit->clear();
  const TLPTabRow* row = tableau_.GetRow(rowNumber);
  if (!row) return;
  mcGrid_->SetRow(rowNumber);
  mcGrid_->RefreshData();
  edits_[Name]->setText(QString::fromStdString(row->GetName()).trimmed());
  edits_[RowNumber]->setText(Integer(row->RowNumber()));
  edits_[RightHandSide]->setText(Number(12, 4, row->RightHandSide()));
  edits_[MarginalCost]->setText(Number(12, 4, row->MarginalCost()));
  edits_[SlackIndex]->setText(Integer(row->SlackIndex()));
  const TLPVariable* slack = tableau_.Variable(row->SlackIndex());
  // A slack index that names no variable leaves the field blank, so it cannot be mistaken for a
  // slack of 0.
  edits_[SlackValue]->setText(slack ? Number(12, 4, slack->Value()) : QString());
  // One place per variable, filled with this row's coefficients. The key list reads them through
  // the display vector set in the constructor, so no values are handed to the control grid.
  coefficients_.SetCount(tableau_.VariableCount());
  row->FillDense(true, &coefficients_);
  const QSignalBlocker block(spin_);
  spin_->setValue(rowNumber);
  // The keys are the same for each row and only their values change, so the display is refreshed
  // without loading the records again.
  controlGrid_->RefreshDisplay();
}

// Sets the hooks that the grids' show dialog commands call. The hooks keep owner, the case and
// pointers to the grids' layouts, so these must exist for as long as a hook can be called. The
// tableau is not kept but looked up at each call, because a later run may have replaced it;
// without one, no dialog opens.
void KyOpenLPDialogsFromGrids(QWidget* owner, TPowerSystem& ps, TLPVariableGrid& all, TLPVariableGrid& basic,
                              TPSLPConstraintGrid& rows) {
  // Each grid's dialogs show through the layouts that grid keeps.
  for (TLPVariableGrid* grid : {&all, &basic})
    grid->ShowVariable = [owner, &ps, layouts = grid->DialogLayouts()](int index) {
      if (TLPTableau* tableau = KyOPFCaseState(ps).Tableau.get()) {
        // The dialog is modal and lives on the stack, so its destructor has run by the time the
        // hook returns.
        TLPVariableDlg dialog(owner, &ps, *tableau, index, layouts);
        dialog.exec();
      }
    };
  rows.ShowRow = [owner, &ps, layouts = rows.DialogLayouts()](int rowNumber) {
    if (TLPTableau* tableau = KyOPFCaseState(ps).Tableau.get()) {
      TLPRowDlg dialog(owner, &ps, *tableau, rowNumber, layouts);
      dialog.exec();
    }
  };
}

// Returns what KyAddOPFRunListener returns. The listener holds the window through a QPointer,
// which turns null when the window is destroyed, so a later run finds no window and does nothing.
// Runs of other cases are told apart by address.
int KyListenToOPFRuns(QObject* window, TPowerSystem& ps, std::function<void()> show) {
  QPointer<QObject> self(window);
  TPowerSystem* shown = &ps;
  return KyAddOPFRunListener([self, shown, show = std::move(show)](TPowerSystem& ran) {
    if (&ran != shown || !self) return;
    // Widgets may only be touched in their own thread. A run that ends in the window's thread
    // shows its results at once; from another thread the call is queued for the window's event
    // loop.
    if (QThread::currentThread() == self->thread()) {
      show();
      return;
    }
    // show is copied into the queued call, which therefore does not depend on the listener still
    // being there. The window is tested again because it may have gone while the call was waiting.
    QMetaObject::invokeMethod(self.data(), [self, show] {
      if (self) show();
    }, Qt::QueuedConnection);
  });
}

// Refreshes just the grid the user is looking at, two tab levels down; the other grids are left as
// they are. Nothing happens when the outer page is neither of the two inner tab widgets or when
// the inner page is no grid view.
void KyRefreshShownGrid(const QTabWidget& pages, QTabWidget* results, QTabWidget* lp, bool prepare) {
  QWidget* page = pages.currentWidget();
  QTabWidget* inner = page == results ? results : page == lp ? lp : nullptr;
  auto* view = inner ? dynamic_cast<TKyStringGridView*>(inner->currentWidget()) : nullptr;
  if (!view) return;
  // A bus price grid has columns that depend on the tableau, so with prepare set it goes through
  // Prepare, which rebuilds them and reloads the records. Without prepare it is refreshed like the
  // other grids.
  if (auto* prices = dynamic_cast<TKyOPFBusPriceGrid*>(&view->Grid()); prices && prepare)
    prices->Prepare();
  else
    view->Grid().RefreshData();
}

}  // namespace ky
