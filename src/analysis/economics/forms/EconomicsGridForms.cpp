// The windows of the economics grids (see EconomicsGridForms.h).
#include "analysis/economics/forms/EconomicsGridForms.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/economics/EconomicsExplorer.h"
#include "analysis/economics/EconomicsGrids.h"
#include "analysis/economics/MarketPower.h"
#include "analysis/economics/forms/CostCurveForms.h"
#include "case/PowerSystem.h"
#include "case/tools/CrossCompoundIDs.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/LinearModelLists.h"
#include "network/buses/SpecificObjectBid.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kRecListSection = "GenCostRecList";
constexpr const char* kCrossCompoundSection = "CrossCompoundID";

QString Bmc(const char* section, const char* key) { return QString::fromStdU16String(GetBmcText(section, key)); }

// A message is stored in numbered pieces: the key followed by ":1", ":2" and so on. Callers join
// the pieces and put values such as a pair's text between them.
std::u16string Msg(const char* key, const char* piece) {
  return GetMsgText(kCrossCompoundSection, std::string(key) + piece);
}

// The windows of linear models count as open from before their grid is made, so that the
// grid's columns already offer the bid point fields.
std::unique_ptr<TKyStringGrid> EconomicsGridFormsLinearCostGrid(TPowerSystem& ps) {
  // Called while the base class argument is being built, since the constructor body would run only
  // after the grid exists. Each call must be matched by the -1 in the destructor of the window.
  KyChangeOpenLinearModelLists(1);
  return KyMakeCostModelGrid(&ps, 1);
}

// The cast is unchecked. It holds for the windows whose grid comes from KyMakeCostModelGrid and
// must not be used on other container forms.
TKyGenCostStringGrid& CostGridOf(const TKyStringGridContainerForm& form) {
  return static_cast<TKyGenCostStringGrid&>(form.Grid());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Cost model windows

TGenCubicCostRecList::TGenCubicCostRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeCostModelGrid(&ps, 0),
                                 Bmc(kRecListSection, "KYS_BMC_GeneratorsusingCubicCostModels")) {
  // The grid asks for the scope of the approximation through this callback: no value means
  // cancelled, true the current filter, false all. The dialog only supplies the choice here; its
  // own Apply is not called. The callback captures the window, so it must not be called after the
  // window is gone.
  static_cast<TKyGenCubicCostStringGrid&>(CostGrid()).ApproximationDialog = [this]() -> std::optional<bool> {
    TfrmApproxNonConvex dialog(this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.FilterButton()->isChecked();
  };
}

TKyGenCostStringGrid& TGenCubicCostRecList::CostGrid() const { return CostGridOf(*this); }

TGenLinearCostRecList::TGenLinearCostRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, EconomicsGridFormsLinearCostGrid(ps),
                                 Bmc(kRecListSection, "KYS_BMC_GeneratorsusingLinearCostModels")) {}

// Takes back the count raised before the grid was made. This body runs ahead of the base class
// destructor, so the count drops while the container form still exists.
TGenLinearCostRecList::~TGenLinearCostRecList() { KyChangeOpenLinearModelLists(-1); }

TKyGenCostStringGrid& TGenLinearCostRecList::CostGrid() const { return CostGridOf(*this); }

TGenLinearCubicCostRecList::TGenLinearCubicCostRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeCostModelGrid(&ps, -1),
                                 Bmc(kRecListSection, "KYS_BMC_GeneratorsusingLinearandCubicCostModels")) {}

TKyGenCostStringGrid& TGenLinearCubicCostRecList::CostGrid() const { return CostGridOf(*this); }

// ---------------------------------------------------------------------------------------
// Curve points

namespace {

// The grid is finished with AfterConstruction before it is handed over, as the grids of the market
// power window are; the constructor alone does not do this step.
std::unique_ptr<TKyStringGrid> MakePointGrid(TPowerSystem& ps, const TSpecificObjectBidClass& cls) {
  auto grid = std::make_unique<TSpecificObjectBidStringGrid>(cls, &ps);
  grid->AfterConstruction();
  return grid;
}

}  // namespace

TSpecificObjectBidStringGridForm::TSpecificObjectBidStringGridForm(QWidget* owner, TPowerSystem& ps,
                                                                   const TSpecificObjectBidClass& cls)
    : TKyStringGridContainerForm(owner, MakePointGrid(ps, cls), QString::fromStdU16String(cls.objectNamePretty())) {}

// ---------------------------------------------------------------------------------------
// Market power analysis

TMarketPowerAnaFrm::TMarketPowerAnaFrm(QWidget* owner, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner),
      ps_(ps),
      analysis_(KyCaseMarketPower(ps)),
      lineGrid_(std::make_unique<TKyMPALineStringGrid>(&ps)),
      genGrid_(std::make_unique<TKyMPAGenStringGrid>(analysis_, &ps)) {
  setWindowTitle(QStringLiteral("Market Power Analysis Form"));
  // Set ahead of AfterConstruction, so the flag is already in place while the grids are being set
  // up.
  lineGrid_->KeepCaption = true;
  genGrid_->KeepCaption = true;
  lineGrid_->AfterConstruction();
  genGrid_->AfterConstruction();
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  doAnalysis_ = new QPushButton(QStringLiteral("Do Analysis"), this);
  setValues_ = new QPushButton(QStringLiteral("Set Values"), this);
  visualize_ = new QCheckBox(QStringLiteral("Visualize Results"), this);
  // The stored state is shown before the toggled signal is connected below, so opening the window
  // neither writes the flag nor refreshes the displays.
  visualize_->setChecked(analysis_.Visualize != 0);
  top->addWidget(close);
  top->addWidget(doAnalysis_);
  top->addWidget(setValues_);
  top->addWidget(visualize_);
  top->addStretch();
  layout->addLayout(top);
  pages_ = new QTabWidget(this);
  // The views refer to grids owned by this window while being children of the tab widget. These
  // two kinds of ownership end at different times, which the destructor has to settle.
  lineView_ = new TKyStringGridView(*lineGrid_, pages_);
  genView_ = new TKyStringGridView(*genGrid_, pages_);
  pages_->addTab(lineView_, QStringLiteral("Input: Constrainted Lines"));
  pages_->addTab(genView_, QStringLiteral("Output: Generators"));
  layout->addWidget(pages_);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(doAnalysis_, &QPushButton::clicked, this, [this] { DoAnalysis(); });
  connect(setValues_, &QPushButton::clicked, this, [this] { SetValues(); });
  // The flag is kept as 1 or 0 and is changed before the message goes out, so displays that redraw
  // on it find the new state.
  connect(visualize_, &QCheckBox::toggled, this, [this](bool on) {
    analysis_.Visualize = on ? 1 : 0;
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  });
  lineGrid_->RefreshDisplay();
  genGrid_->RefreshDisplay();
}

// Left to Qt, the views would be deleted with the child widgets in the QWidget destructor, which
// runs after the members of this class, grids included, are destroyed. Deleting them here also
// takes them out of the tab widget, so they are not deleted twice.
TMarketPowerAnaFrm::~TMarketPowerAnaFrm() {
  // The views go before the grids they show.
  delete lineView_;
  delete genView_;
}

// Both actions end here: the generator grid goes back to its default layout and its page comes to
// the front. A layout changed in this grid is therefore not kept across a run.
void TMarketPowerAnaFrm::ShowResults() {
  genGrid_->ResetToDefaultLayout();
  pages_->setCurrentWidget(genView_);
}

void TMarketPowerAnaFrm::DoAnalysis() {
  analysis_.DoAnalysis();
  ShowResults();
}

void TMarketPowerAnaFrm::SetValues() {
  analysis_.SetValues();
  ShowResults();
}

// ---------------------------------------------------------------------------------------
// Cross-compound ID pairs

TfrmCrossCompoundID::TfrmCrossCompoundID(QWidget* owner, TCrossCompoundIDList* list)
    : TRootDialogNonKyForm(owner), list_(list ? *list : CrossCompoundIDs()) {
  // Without a list from the caller the dialog works with the one from CrossCompoundIDs().
  setWindowTitle(QStringLiteral("How to identify cross-compound units"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral(
      "The two units of a cross-compound set must be at the same bus, and their IDs must match "
      "one of the pairs listed below."));
  text->setWordWrap(true);
  layout->addWidget(text);
  pairs_ = new QListWidget(this);
  pairs_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The displayed text also serves as the key: DeleteSelected hands it to DeleteByText, so an item
  // must show exactly what Text() gives.
  for (int i = 0; i < list_.Count(); ++i) pairs_->addItem(QString::fromStdString(list_.GetItem(i)->Text()));
  layout->addWidget(pairs_);
  auto* box = new QGroupBox(QStringLiteral("Add new pair"), this);
  auto* row = new QHBoxLayout(box);
  id1_ = new QLineEdit(box);
  id2_ = new QLineEdit(box);
  // An ID is limited to one character; a blank passes this limit and is turned away by AddPair
  // after trimming.
  id1_->setMaxLength(1);
  id2_->setMaxLength(1);
  add_ = new QPushButton(QStringLiteral("Add"), box);
  row->addWidget(id1_);
  row->addWidget(new QLabel(QStringLiteral("&"), box));
  row->addWidget(id2_);
  row->addWidget(add_);
  layout->addWidget(box);
  // There is no Cancel, because each addition or deletion is saved at once and closing the dialog
  // undoes nothing.
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  layout->addWidget(ok, 0, Qt::AlignRight);
  connect(add_, &QPushButton::clicked, this, [this] { AddPair(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The focus goes to the first ID field each time the dialog is shown, ready for typing a pair.
void TfrmCrossCompoundID::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  id1_->setFocus();
}

bool TfrmCrossCompoundID::AddPair() {
  const std::string a(TrimBlankView(id1_->text().toStdString()));
  const std::string b(TrimBlankView(id2_->text().toStdString()));
  bool added = false;
  // Both IDs are needed after trimming, so a single space counts as missing. The list is left
  // alone in that case and the method answers false.
  if (a.empty() || b.empty()) {
    KyShowMessage(Msg("KYS_Msg_Youmustspecifyanidforeachofthetwounitsofthecrossco", ":1") +
                      Msg("KYS_Msg_Youmustspecifyanidforeachofthetwounitsofthecrossco", ":2"),
                  false);
  } else {
    std::string text;
    // A negative answer means the pair was not taken; nothing is shown or saved then. Otherwise
    // the list fills in the text, so the new row reads as the list words it and can be deleted by
    // that text later.
    if (list_.AddPair(a, b, text) >= 0) {
      pairs_->addItem(QString::fromStdString(text));
      Save();
      added = true;
    }
  }
  // Reached on success and failure alike, so the next entry starts at the first field.
  id1_->setFocus();
  return added;
}

int TfrmCrossCompoundID::DeleteSelected() {
  const char* key = "KYS_Msg_Doyoureallywanttoremovegeneratoridpairasanidentifi";
  // The selected items are gathered first, because deleting items while walking the rows would
  // shift the rows behind them. The pointers stay valid as each item is deleted only in its own
  // turn.
  std::vector<QListWidgetItem*> selected;
  for (int row = 0; row < pairs_->count(); ++row)
    if (pairs_->item(row)->isSelected()) selected.push_back(pairs_->item(row));
  bool all = false;
  int removed = 0;
  for (QListWidgetItem* item : selected) {
    const std::string text = item->text().toStdString();
    // Yes removes this pair, All removes it and the rest without asking again, and any other
    // answer skips just this one. With three pairs answered Yes, No and All, the first and third
    // go and the result is 2, provided the list held both.
    if (!all) {
      const int answer = KyMessageDlg(Msg(key, ":1") + u"'" + UTF8ToWide(text) + u"'" + Msg(key, ":2") + Msg(key, ":3"),
                                      KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnAll, 0, KyResultAll, false);
      if (answer == KyResultAll)
        all = true;
      else if (answer != KyResultYes)
        continue;
    }
    // The row disappears only if the list really gave up the pair, so the display and the list
    // stay in step. Deleting the item takes it out of the widget.
    if (list_.DeleteByText(text)) {
      delete item;
      ++removed;
    }
  }
  // One save covers the whole batch, and none is made when nothing was removed.
  if (removed > 0) Save();
  return removed;
}

void TfrmCrossCompoundID::keyPressEvent(QKeyEvent* event) {
  // The key deletes pairs only while the list has the focus; elsewhere it goes on to the base
  // class like any other key.
  if (event->key() == Qt::Key_Delete && pairs_->hasFocus()) {
    DeleteSelected();
    return;
  }
  TRootDialogNonKyForm::keyPressEvent(event);
}

void TfrmCrossCompoundID::Save() { list_.SaveToSettings(KyRegistry()); }

// ---------------------------------------------------------------------------------------
// Openers

TKyStringGridContainerForm* KyShowCostModelGridForm(QWidget* owner, TPowerSystem& ps, int costModel) {
  // 0 and 1 choose one model; every other value, such as -1, opens the window with both.
  if (costModel == 0) return KyShowFreedOnClose(new TGenCubicCostRecList(owner, ps));
  if (costModel == 1) return KyShowFreedOnClose(new TGenLinearCostRecList(owner, ps));
  return KyShowFreedOnClose(new TGenLinearCubicCostRecList(owner, ps));
}

TSpecificObjectBidStringGridForm* KyShowObjectBidGridForm(QWidget* owner, TPowerSystem& ps,
                                                          const TSpecificObjectBidClass& cls) {
  return KyShowFreedOnClose(new TSpecificObjectBidStringGridForm(owner, ps, cls));
}

TMarketPowerAnaFrm* KyShowMarketPowerForm(QWidget* owner, TPowerSystem& ps) {
  return KyShowFreedOnClose(new TMarketPowerAnaFrm(owner, ps));
}

QWidget* KyOpenEconomicsExplorerEntry(QWidget* owner, TPowerSystem& ps, int id) {
  for (const TKyExplorerEntry& e : KyEconomicsExplorerEntries()) {
    // An entry that names no window is passed over even when its id matches. The first usable
    // match decides, and null is returned if there is none.
    if (e.Id != id || e.FormClass.empty()) continue;
    if (e.FormClass == "TSpecificObjectBidStringGridForm") {
      const TSpecificObjectBidClass* cls = e.RowClass ? AsSpecificObjectBidClass(*e.RowClass) : nullptr;
      // An entry for curve points whose row class is missing or is no bid class opens nothing and
      // answers null.
      return cls ? KyShowObjectBidGridForm(owner, ps, *cls) : nullptr;
    }
    // Any other form class is taken to be a cost model window, and CostModel picks which one. A
    // new kind of window needs its own test above this line.
    return KyShowCostModelGridForm(owner, ps, e.CostModel);
  }
  return nullptr;
}

}  // namespace ky
