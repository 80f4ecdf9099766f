// The transfer limiters of a run (see TransferLimitersForm.h).
#include "analysis/transfer/forms/TransferLimitersForm.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/atc/TransferLimiter.h"
#include "analysis/contingency/CTGGrids.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "case/contingency/CTGRecords.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

namespace {

// Shared by every limiter window: whether the definitions show, and their height.
bool gDefinitionsShown = true;
// The height is in pixels: 120 until a visible panel is first hidden, then whatever height that
// panel had. SetDefinitionsShown is the one place that changes it.
int gDefinitionsHeight = 120;

}  // namespace

TfrmTransferLimiters::TfrmTransferLimiters(TPowerSystem& ps, bool scenarioMode, QWidget* parent)
    : QWidget(parent), ps_(ps) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  const char* const titles[4] = {"All Limiters", "Branch Limiters", "Interface Limiters",
                                 "Nomogram Interface Limiters"};
  for (int t = 0; t < 4; ++t) {
    const std::size_t at = static_cast<std::size_t>(t);
    grids_[at] = std::make_unique<TKyTransferLimiterStringGrid>(&ps_, static_cast<TLimiterGridKind>(t), scenarioMode);
    grids_[at]->AfterConstruction();
    // A changed skip or monitor flag shows in every tab.
    grids_[at]->OnFlagsEdited = [this] { Refresh(); };
    views_[at] = new TKyStringGridView(*grids_[at], tabs_);
    tabs_->addTab(views_[at], QString::fromLatin1(titles[t]));
    // Model row r is grid row r + 1 (row 0 is the header).
    connect(views_[at]->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, t](const QModelIndex& current) { ShowDefinitionOf(t, current.row() + 1); });
  }
  layout->addWidget(tabs_, 3);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Contingency Definition"), this));
  bar->addStretch();
  hideShow_ = new QPushButton(QStringLiteral("X"), this);
  hideShow_->setFixedWidth(hideShow_->sizeHint().height() + 8);
  bar->addWidget(hideShow_);
  layout->addLayout(bar);
  definition_ = std::make_unique<TKyCTGDefinitionGrid>(&ps_, false);
  definition_->AfterConstruction();
  definition_->ReadOnly = true;
  definitionView_ = new TKyStringGridView(*definition_, this);
  layout->addWidget(definitionView_, 1);
  connect(hideShow_, &QPushButton::clicked, this, [this] { SetDefinitionsShown(!gDefinitionsShown); });
  // Connected only once the four tabs and the definition grid exist, because QTabWidget reports a
  // current change when its first tab is added and this handler uses definition_.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int t) {
    Refresh();
    ShowDefinitionOf(t, grids_[static_cast<std::size_t>(t)]->CurrentRow());
  });
  SetDefinitionsShown(gDefinitionsShown);
  SetLimiterList(nullptr, scenarioMode);
  responder_ = KyListenToCaseChanges(this, [this] {
    const int tab = tabs_->currentIndex();
    Refresh();
    ShowDefinitionOf(tab, Grid(tab)->CurrentRow());
    update();
  });
}

TfrmTransferLimiters::~TfrmTransferLimiters() {
  // The views go before the grids they show; their tabs going must not refresh anything.
  disconnect(tabs_, nullptr, this, nullptr);
  KyStopCaseChanges(responder_);
  // The grids are members and are freed when this body ends, while child widgets live on until the
  // QWidget base destructor. Without these deletes the views would outlast the grids they refer
  // to.
  for (TKyStringGridView*& view : views_) {
    delete view;
    view = nullptr;
  }
  delete definitionView_;
}

void TfrmTransferLimiters::SetDefinitionsShown(bool shown) {
  // The height is read before the panel is hidden, and only from a visible one. A window built
  // while the panel is switched off therefore keeps the remembered height instead of storing that
  // of a widget not yet laid out.
  if (!shown && definitionView_->isVisible()) gDefinitionsHeight = definitionView_->height();
  gDefinitionsShown = shown;
  definitionView_->setVisible(shown);
  definitionView_->setMinimumHeight(shown ? 80 : 0);
  if (shown) definitionView_->resize(definitionView_->width(), gDefinitionsHeight);
  hideShow_->setText(shown ? QStringLiteral("X") : QStringLiteral("O"));
}

// All four grids get the same list, and an empty caption leaves the window title as it is. The
// definition is looked up again at the end because the current row may now stand for another
// limiter, or for none.
void TfrmTransferLimiters::SetLimiterList(const TTransferLimiterList* list, bool scenarioMode, const QString& caption) {
  if (!caption.isEmpty()) setWindowTitle(caption);
  for (const auto& grid : grids_) grid->SetLimiterList(list, scenarioMode);
  ShowDefinitionOf(tabs_->currentIndex(), Grid(tabs_->currentIndex())->CurrentRow());
}

// The hidden tabs are refreshed as well, since the same limiter can appear in more than one of
// them.
void TfrmTransferLimiters::Refresh() {
  for (const auto& grid : grids_) {
    grid->MarkRecordsChanged();
    grid->RefreshDisplay();
  }
}

const TTransferLimiter* TfrmTransferLimiters::LimiterAt(int tab, int row) const {
  // Grid indexes its array unchecked, so the range test has to come first. It also covers the -1
  // that a tab widget gives when it has no current tab.
  if (tab < 0 || tab >= 4) return nullptr;
  return Grid(tab)->LimiterAt(row);
}

void TfrmTransferLimiters::ShowDefinitionOf(int tab, int row) {
  const TTransferLimiter* l = LimiterAt(tab, row);
  // A row without a limiter and a limiter without a contingency both pass nullptr, so the actions
  // of the row selected before do not stay on show.
  definition_->ShowContainer(l ? l->GetContingency() : nullptr);
}

}  // namespace ky
