// The transfer limiters of a run (see TransferLimitersForm.h).
#include "analysis/transfer/forms/TransferLimitersForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/atc/TransferLimiter.h"
#include "analysis/transfer/ATCScenarios.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"

namespace ky {

namespace {

enum TTab { kAll, kBranches, kInterfaces, kNomograms, kTabCount };

// Shared by every limiter window: whether the definitions show, and their height.
bool gDefinitionsShown = true;
int gDefinitionsHeight = 120;

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool OnTab(const TTransferLimiter& l, int tab) {
  switch (tab) {
    case kBranches: return l.GetKind() == TTransferLimiterKind::Branch;
    case kInterfaces: return l.GetKind() == TTransferLimiterKind::Interface;
    case kNomograms: return l.GetKind() == TTransferLimiterKind::NomogramInterface;
    default: return true;
  }
}

QStringList Headers(int tab, bool scenarios) {
  QStringList h;
  if (scenarios) h << QStringLiteral("RL") << QStringLiteral("G") << QStringLiteral("I");
  h << QStringLiteral("Transfer Limit");
  switch (tab) {
    case kBranches:
      h << QStringLiteral("From Number") << QStringLiteral("From Name") << QStringLiteral("To Number")
        << QStringLiteral("To Name") << QStringLiteral("Circuit");
      break;
    case kInterfaces:
    case kNomograms: h << QStringLiteral("Number") << QStringLiteral("Name"); break;
    default: h << QStringLiteral("Limiting Element"); break;
  }
  h << QStringLiteral("Limiting CTG") << QStringLiteral("OTDF %") << QStringLiteral("Pre-Transfer Value")
    << QStringLiteral("Limit Used");
  return h;
}

QStringList Cells(const TTransferLimiter& l, int tab, const TATCScenario* scenario) {
  QStringList c;
  if (scenario)
    c << QString::number(scenario->RL()) << QString::number(scenario->G()) << QString::number(scenario->I());
  c << Q(ATCLimiterFieldText(l, "TransLim"));
  const TKyObject* e = l.GetElement();
  if (tab == kBranches) {
    const auto* b = dynamic_cast<const TTRLine*>(e);
    c << (b ? QString::number(b->GetFromBus()->GetBusNum()) : QString())
      << (b ? Q(b->GetFromBus()->GetName()) : QString()) << (b ? QString::number(b->GetToBus()->GetBusNum()) : QString())
      << (b ? Q(b->GetToBus()->GetName()) : QString()) << (b ? Q(b->GetCircuit()) : QString());
  } else if (tab == kInterfaces || tab == kNomograms) {
    const auto* f = dynamic_cast<const TInterface*>(e);
    c << (f ? QString::number(f->GetNumber()) : QString()) << (f ? Q(f->GetName()) : Q(l.GetElementText()));
  } else {
    c << Q(ATCLimiterFieldText(l, "LimitingElement"));
  }
  c << Q(ATCLimiterFieldText(l, "LimitingCTG")) << Q(ATCLimiterFieldText(l, "OTDF"))
    << Q(ATCLimiterFieldText(l, "PreTransEst")) << Q(ATCLimiterFieldText(l, "LimitUsed"));
  return c;
}

}  // namespace

TfrmTransferLimiters::TfrmTransferLimiters(TPowerSystem& ps, QWidget* parent) : QWidget(parent), ps_(ps) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  const char* const titles[kTabCount] = {"All Limiters", "Branch Limiters", "Interface Limiters",
                                         "Nomogram Interface Limiters"};
  for (int t = 0; t < kTabCount; ++t) {
    auto* grid = new QTableWidget(0, 0, tabs_);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grids_.push_back(grid);
    tabs_->addTab(grid, QString::fromLatin1(titles[t]));
    connect(grid, &QTableWidget::currentCellChanged, this, [this, t](int row) { ShowDefinitionOf(t, row); });
  }
  rows_.resize(kTabCount);
  layout->addWidget(tabs_, 3);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Contingency Definition"), this));
  bar->addStretch();
  hideShow_ = new QPushButton(QStringLiteral("X"), this);
  hideShow_->setFixedWidth(hideShow_->sizeHint().height() + 8);
  bar->addWidget(hideShow_);
  layout->addLayout(bar);
  definition_ = new QListWidget(this);
  layout->addWidget(definition_, 1);
  connect(hideShow_, &QPushButton::clicked, this, [this] { SetDefinitionsShown(!gDefinitionsShown); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int t) {
    Refresh();
    ShowDefinitionOf(t, grids_[static_cast<std::size_t>(t)]->currentRow());
  });
  SetDefinitionsShown(gDefinitionsShown);
  Refresh();
}

void TfrmTransferLimiters::SetDefinitionsShown(bool shown) {
  if (!shown && definition_->isVisible()) gDefinitionsHeight = definition_->height();
  gDefinitionsShown = shown;
  definition_->setVisible(shown);
  definition_->setMinimumHeight(shown ? 80 : 0);
  if (shown) definition_->resize(definition_->width(), gDefinitionsHeight);
  hideShow_->setText(shown ? QStringLiteral("X") : QStringLiteral("O"));
}

void TfrmTransferLimiters::SetLimiterList(const TTransferLimiterList* list, bool scenarioMode, const QString& caption) {
  if (!caption.isEmpty()) setWindowTitle(caption);
  list_ = list;
  scenarioMode_ = scenarioMode;
  Refresh();
}

std::vector<const TTransferLimiter*> TfrmTransferLimiters::Rows(int tab) const {
  std::vector<const TTransferLimiter*> out;
  const auto take = [&](const TTransferLimiterList& list) {
    for (int i = 0; i < list.Count(); ++i)
      if (OnTab(*list.Items(i), tab)) out.push_back(list.Items(i));
  };
  if (scenarioMode_) {
    if (const TATCCaseState* state = FindATCCaseState(ps_))
      for (int s = 0; s < state->Scenarios.Count(); ++s)
        if (const TTransferLimiterList* list = state->Scenarios.Items(s)->GetLimiterList()) take(*list);
  } else if (list_) {
    take(*list_);
  }
  return out;
}

void TfrmTransferLimiters::Refresh() {
  // The scenario of each limiter in scenario mode.
  std::vector<std::pair<const TTransferLimiterList*, const TATCScenario*>> owners;
  if (const TATCCaseState* state = FindATCCaseState(ps_))
    for (int s = 0; s < state->Scenarios.Count(); ++s)
      owners.emplace_back(state->Scenarios.Items(s)->GetLimiterList(), state->Scenarios.Items(s));
  for (int t = 0; t < kTabCount; ++t) {
    QTableWidget* grid = grids_[static_cast<std::size_t>(t)];
    rows_[static_cast<std::size_t>(t)] = Rows(t);
    const auto& rows = rows_[static_cast<std::size_t>(t)];
    const QStringList headers = Headers(t, scenarioMode_);
    grid->clear();
    grid->clearSpans();
    grid->setColumnCount(headers.size());
    grid->setHorizontalHeaderLabels(headers);
    if (rows.empty()) {
      // An empty grid says why.
      grid->setRowCount(1);
      auto* item = new QTableWidgetItem(!list_ && !scenarioMode_ ? QStringLiteral("Not Determined")
                                                                   : QStringLiteral("None Defined"));
      item->setFlags(Qt::ItemIsEnabled);
      grid->setItem(0, 0, item);
      grid->setSpan(0, 0, 1, headers.size());
      continue;
    }
    grid->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const TATCScenario* scenario = nullptr;
      if (scenarioMode_)
        for (const auto& [list, s] : owners)
          if (list && list == rows[r]->GetOwner()) scenario = s;
      const QStringList cells = Cells(*rows[r], t, scenarioMode_ ? scenario : nullptr);
      for (int c = 0; c < cells.size(); ++c) grid->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
    }
    grid->resizeColumnsToContents();
  }
}

const TTransferLimiter* TfrmTransferLimiters::LimiterAt(int tab, int row) const {
  if (tab < 0 || tab >= kTabCount) return nullptr;
  const auto& rows = rows_[static_cast<std::size_t>(tab)];
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
}

void TfrmTransferLimiters::ShowDefinitionOf(int tab, int row) {
  definition_->clear();
  const TTransferLimiter* l = LimiterAt(tab, row);
  const TCtgRec* contingency = l ? l->GetContingency() : nullptr;
  if (!contingency) return;
  for (int i = 0; i < contingency->Actions().Count(); ++i)
    definition_->addItem(Q(contingency->Actions().Items(i)->GetFileText(0)));
}

}  // namespace ky
