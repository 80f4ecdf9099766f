// The injection group definitions window (see InjectionGroupForms.h).
#include "grids/forms/InjectionGroupForms.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "network/groups/PartPoint.h"

namespace ky {

namespace {

// A view whose current cell drives the groups grid.
template <class TGrid>
QWidget* AddElementTab(QTabWidget* pages, TGrid& grid, const QString& caption) {
  auto* page = new QWidget(pages);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new TKyStringGridView(grid, page);
  layout->addWidget(view);
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, page,
                   [&grid](const QModelIndex& current) {
                     if (current.isValid()) grid.SelectCell(current.column(), current.row() + grid.FixedRows());
                   });
  pages->addTab(page, caption);
  return page;
}

}  // namespace

TfrmInjectionGroups::TfrmInjectionGroups(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Injection Groups"));
  setProperty("helpContext", 904);
  setMinimumSize(180, 140);
  gens_ = KyMakeGrid<TKyGenIGDefStringGrid>(&ps, 75, KyProgramLayout(KyGridGen));
  loads_ = KyMakeGrid<TKyLoadIGDefStringGrid>(&ps, 75, KyProgramLayout(KyGridLoad));
  shunts_ = KyMakeGrid<TKySShuntIGDefStringGrid>(&ps, 75, KyProgramLayout(KyGridShunt));
  groups_ = KyMakeGrid<TKyIGPPointDefStringGrid>(&ps, 85, nullptr);
  pairs_ = KyMakeGrid<TKyAllPartPointStringGrid>(&ps, 80, nullptr);
  gens_->Groups = loads_->Groups = shunts_->Groups = groups_.get();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  body_ = new QWidget(this);
  auto* bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(4, 4, 4, 4);
  onlyMembers_ = new QCheckBox(QStringLiteral("Only show elements that belong to at least one injection group"), body_);
  onlyMembers_->setChecked(KyIGDefOnlyMembers());
  bodyLayout->addWidget(onlyMembers_);
  auto* splitter = new QSplitter(Qt::Vertical, body_);
  byType_ = new QTabWidget(splitter);
  byType_->setObjectName(QStringLiteral("pagPPointsByType"));
  auto* pairsPage = new QWidget(byType_);
  auto* pairsLayout = new QVBoxLayout(pairsPage);
  pairsLayout->setContentsMargins(0, 0, 0, 0);
  pairsLayout->addWidget(new TKyStringGridView(*pairs_, pairsPage));
  byType_->addTab(pairsPage, QStringLiteral("All Injection Group/Point Pairs"));
  AddElementTab(byType_, *gens_, QStringLiteral("Generators"));
  AddElementTab(byType_, *loads_, QStringLiteral("Loads"));
  AddElementTab(byType_, *shunts_, QStringLiteral("Switched Shunts"));
  auto* lower = lower_ = new QWidget(splitter);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  lowerLayout->addWidget(new QLabel(QStringLiteral("Injection Groups to which the Selected Elements Belong"), lower));
  lowerLayout->addWidget(new TKyStringGridView(*groups_, lower));
  splitter->addWidget(byType_);
  splitter->addWidget(lower);
  bodyLayout->addWidget(splitter, 1);
  layout->addWidget(body_);
  connect(byType_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  connect(onlyMembers_, &QCheckBox::toggled, this, [this](bool on) {
    KyIGDefOnlyMembers() = on;
    PageChanged();
  });
  byType_->setCurrentIndex(1);
  PageChanged();
}

TfrmInjectionGroups::~TfrmInjectionGroups() {
  // The views go before the grids they show.
  delete body_;
}

void TfrmInjectionGroups::PageChanged() {
  const int tab = byType_->currentIndex();
  lower_->setVisible(tab != 0);
  onlyMembers_->setVisible(tab != 0);
  switch (tab) {
    case 0: pairs_->RefreshDisplay(); break;
    case 2: loads_->RefreshDisplay(); break;
    case 3: shunts_->RefreshDisplay(); break;
    default: gens_->RefreshDisplay(); break;
  }
}

void RegisterInjectionGroupForms() {
  RegisterCaseInfoDisplay(33, "PartPoint", &TPartPoint::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? new TfrmInjectionGroups(static_cast<QWidget*>(owner), *ps) : nullptr;
                          });
}

}  // namespace ky
