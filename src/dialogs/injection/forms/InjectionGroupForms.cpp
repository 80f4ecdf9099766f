// The injection group definitions window (see InjectionGroupForms.h).
#include "dialogs/injection/forms/InjectionGroupForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/injection/InjectionGroupEditor.h"
#include "dialogs/injection/forms/InjectionGroupDialogs.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"

namespace ky {

namespace {

// The first point tab and the message given to the kind grids both use this text, so the message
// names the tab exactly as it is labelled.
const QString kAllPointsCaption = QStringLiteral("Participation Points (All)");

// The page keeps a reference to the grid without owning it, so the grid must outlive the page. The
// view is handed back through the last argument when the caller wants to connect to it.
QWidget* GridPage(QTabWidget* pages, TKyStringGrid& grid, const QString& caption, TKyStringGridView** view = nullptr) {
  auto* page = new QWidget(pages);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* v = new TKyStringGridView(grid, page);
  layout->addWidget(v);
  pages->addTab(page, caption);
  if (view) *view = v;
  return page;
}

// The view's current cell drives the grid's detail grids.
template <class TGrid>
void FollowCurrentCell(TKyStringGridView* view, TGrid& grid) {
  // The view is the context object, so the connection ends with it. The lambda holds the grid by
  // reference, which is a second reason for the grid to outlive the view.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                   [&grid](const QModelIndex& current) {
                     // View rows start below the fixed rows, while grid rows count them. With one
                     // fixed row, view row 0 is grid row 1. An invalid index, as when the view
                     // loses its current cell, leaves the grid's selection alone.
                     if (current.isValid()) grid.SelectCell(current.column(), current.row() + grid.FixedRows());
                   });
}

// For grids whose current element must drive the list of groups below the tabs. Grids with nothing
// to drive from here go through GridPage alone.
template <class TGrid>
void AddElementTab(QTabWidget* pages, TGrid& grid, const QString& caption) {
  TKyStringGridView* view = nullptr;
  GridPage(pages, grid, caption, &view);
  FollowCurrentCell(view, grid);
}

}  // namespace

// The grids are made and linked first, then the widgets over them. Start rows, tabs and check
// boxes are set before the signals are connected, so no handler runs on a half-built window. The
// two calls at the end do the first real refresh.
TfrmInjectionGroups::TfrmInjectionGroups(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Injection Groups"));
  setProperty("helpContext", 904);
  setMinimumSize(180, 140);
  // The three group grids share the layout "InjectionGroup"; the group list, made last, gives
  // a new layout its columns.
  groups_ = KyMakeGrid<TKyIGPPointDefStringGrid>(&ps, 85, KyProgramLayout(KyGridInjectionGroup));
  groupElements_ = KyMakeGrid<TKyInjectionGroupIGDefStringGrid>(&ps, 80, KyProgramLayout(KyGridInjectionGroup));
  groupList_ = KyMakeGrid<TKyDefInjectionGroupStringGrid>(&ps, 85, KyProgramLayout(KyGridInjectionGroup));
  points_ = KyMakeGrid<TKyPPointGrid>(&ps, nullptr, 75, KyProgramLayout(KyGridPartPoint));
  points_->OnInsert = [this, &ps](TInjectionGroup& group) {
    // Static because the dialog keeps a reference to the port; one instance serves all inserts and
    // outlasts each dialog.
    static TMessageSinkInjectionGroupPort port;
    TfrmAddPPoints add(this, ps, port, group);
    RunModalDialog(add);
    return true;
  };
  // The four kind grids receive this text, and the grid of all points is the one given an insert
  // handler above.
  const std::u16string noCreate = KyPointsCreatedOnlyByMessage(kAllPointsCaption.toStdU16String());
  // These two arrays and the captions further down share one order, which is also the tab order
  // shifted by one. Tab 3 is KindPointsGrid(3), so kindPoints_[2], made with KyPointShunt and
  // captioned "Switched Shunts". A change of order must be made in each of them.
  const std::uint8_t kinds[] = {KyPointGen, KyPointLoad, KyPointShunt, KyPointGroup};
  const int kindLayouts[] = {KyGridPartPointGen, KyGridPartPointLoad, KyGridPartPointShunt,
                             KyGridPartPointInjectionGroup};
  for (std::size_t i = 0; i < kindPoints_.size(); ++i)
    kindPoints_[i] = KyMakeGrid<TKySpecificClassPointGrid>(&ps, kinds[i], noCreate, nullptr, 75,
                                                            KyProgramLayout(kindLayouts[i]));
  // Plain pointers: the grids stay owned by the form's members. Selecting a group in the list
  // passes it on to the grid of all points and to the kind grids, whichever tab is in front.
  groupList_->Details = {points_.get(), kindPoints_[0].get(), kindPoints_[1].get(), kindPoints_[2].get(),
                         kindPoints_[3].get()};
  gens_ = KyMakeGrid<TKyGenIGDefStringGrid>(&ps, 75, KyProgramLayout(KyGridGen));
  loads_ = KyMakeGrid<TKyLoadIGDefStringGrid>(&ps, 75, KyProgramLayout(KyGridLoad));
  shunts_ = KyMakeGrid<TKySShuntIGDefStringGrid>(&ps, 75, KyProgramLayout(KyGridShunt));
  pairs_ = KyMakeGrid<TKyAllPartPointStringGrid>(&ps, 80, nullptr);
  // The element grids share one groups grid, so it follows the element selected on whichever of
  // these tabs was used last.
  gens_->Groups = loads_->Groups = shunts_->Groups = groupElements_->Groups = groups_.get();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pagInjGrp"));
  layout->addWidget(pages_);

  // ---- Page "Injection Groups" ----
  auto* groupPage = new QWidget(pages_);
  auto* groupPageLayout = new QVBoxLayout(groupPage);
  groupPageLayout->setContentsMargins(4, 4, 4, 4);
  groupSplitter_ = new QSplitter(Qt::Vertical, groupPage);
  // Neither pane can be dragged down to nothing, so both keep at least their minimum height.
  groupSplitter_->setChildrenCollapsible(false);
  auto* groupListView = new TKyStringGridView(*groupList_, groupSplitter_);
  groupListView->setMinimumHeight(20);
  FollowCurrentCell(groupListView, *groupList_);
  lowerPoints_ = new QWidget(groupSplitter_);
  auto* lowerPointsLayout = new QVBoxLayout(lowerPoints_);
  lowerPointsLayout->setContentsMargins(0, 0, 0, 0);
  lowerPointsLayout->setSpacing(2);
  auto* buttonRow = new QHBoxLayout;
  hideShow_ = new QPushButton(QStringLiteral("r"), lowerPoints_);
  hideShow_->setObjectName(QStringLiteral("btnHideShow"));
  // The width is taken from the button's own height, which keeps it nearly square whatever the
  // font or style.
  hideShow_->setFixedWidth(hideShow_->sizeHint().height() + 4);
  buttonRow->addWidget(hideShow_);
  nestedPoints_ = new QCheckBox(QStringLiteral("Show points that are contained by other injection group points"),
                                lowerPoints_);
  // The setting lives outside the form: the box starts from it and the toggle handler writes back
  // to it, so the next window opens the same way.
  nestedPoints_->setChecked(KyShowNestedPoints());
  buttonRow->addWidget(nestedPoints_);
  buttonRow->addStretch(1);
  lowerPointsLayout->addLayout(buttonRow);
  pointTabs_ = new QTabWidget(lowerPoints_);
  pointTabs_->setObjectName(QStringLiteral("pagPoints"));
  GridPage(pointTabs_, *points_, kAllPointsCaption);
  const QString kindCaptions[] = {QStringLiteral("Generators"), QStringLiteral("Loads"),
                                  QStringLiteral("Switched Shunts"), QStringLiteral("Injection Groups")};
  for (std::size_t i = 0; i < kindPoints_.size(); ++i) GridPage(pointTabs_, *kindPoints_[i], kindCaptions[i]);
  lowerPointsLayout->addWidget(pointTabs_, 1);
  // HideShowPoints sets the maximum height to this same value when it folds the panel. Minimum and
  // maximum then agree and the panel is pinned to the height of its button.
  lowerPoints_->setMinimumHeight(hideShow_->sizeHint().height());
  // The order matters to HideShowPoints: index 0 is the group list, index 1 the point panel, and
  // handle(1) the bar between them.
  groupSplitter_->addWidget(groupListView);
  groupSplitter_->addWidget(lowerPoints_);
  groupSplitter_->setStretchFactor(0, 1);
  groupSplitter_->setStretchFactor(1, 1);
  groupPageLayout->addWidget(groupSplitter_);
  pages_->addTab(groupPage, QStringLiteral("Injection Groups"));

  // ---- Page "Participation Points" ----
  auto* pointPage = new QWidget(pages_);
  auto* pointPageLayout = new QVBoxLayout(pointPage);
  pointPageLayout->setContentsMargins(4, 4, 4, 4);
  onlyMembers_ = new QCheckBox(QStringLiteral("Only show elements that belong to at least one injection group"),
                               pointPage);
  pointPageLayout->addWidget(onlyMembers_);
  auto* splitter = new QSplitter(Qt::Vertical, pointPage);
  splitter->setChildrenCollapsible(false);
  byType_ = new QTabWidget(splitter);
  byType_->setObjectName(QStringLiteral("pagPPointsByType"));
  byType_->setMinimumHeight(20);
  // Its view is not connected to the grid's selection, as the list of groups below is hidden on
  // this tab.
  GridPage(byType_, *pairs_, QStringLiteral("All Injection Group/Point Pairs"));
  AddElementTab(byType_, *gens_, QStringLiteral("Generators"));
  AddElementTab(byType_, *loads_, QStringLiteral("Loads"));
  AddElementTab(byType_, *shunts_, QStringLiteral("Switched Shunts"));
  AddElementTab(byType_, *groupElements_, QStringLiteral("Injection Groups"));
  lower_ = new QWidget(splitter);
  lower_->setMinimumHeight(20);
  auto* lowerLayout = new QVBoxLayout(lower_);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  lowerLayout->addWidget(new QLabel(QStringLiteral("Injection Groups to which the Selected Elements Belong"), lower_));
  lowerLayout->addWidget(new TKyStringGridView(*groups_, lower_));
  splitter->addWidget(byType_);
  splitter->addWidget(lower_);
  pointPageLayout->addWidget(splitter, 1);
  pages_->addTab(pointPage, QStringLiteral("Participation Points"));

  // Every grid starts on row 1, column 0.
  for (TKyStringGrid* grid : std::initializer_list<TKyStringGrid*>{groupList_.get(), gens_.get(), loads_.get(),
                                                                  shunts_.get(), groupElements_.get(), pairs_.get()}) {
    // The column comes first and the row second. FixedRows() is the first row under the headings,
    // so the start row stays right if a grid has more than one heading row.
    grid->SetCurrentCell(0, grid->FixedRows());
    grid->RefreshDisplayQuiet();
  }
  pages_->setCurrentIndex(0);
  // The second page starts on the generators, not on the pairs. RegisterInjectionGroupForms relies
  // on this when it moves to the tab of pairs.
  byType_->setCurrentIndex(1);
  pointTabs_->setCurrentIndex(0);
  // Set before its toggled signal is connected, so restoring the setting neither writes it back
  // nor causes a refresh.
  onlyMembers_->setChecked(KyIGDefOnlyMembers());

  connect(pages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  connect(byType_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  connect(pointTabs_, &QTabWidget::currentChanged, this, [this] { LowerTabChanged(); });
  connect(hideShow_, &QPushButton::clicked, this, [this] { HideShowPoints(); });
  connect(nestedPoints_, &QCheckBox::toggled, this, [this](bool on) {
    // Stored before the refresh, so that a grid reading the setting while it refreshes sees the
    // new value.
    KyShowNestedPoints() = on;
    LowerTabChanged();
  });
  connect(onlyMembers_, &QCheckBox::toggled, this, [this](bool on) {
    KyIGDefOnlyMembers() = on;
    PageChanged();
  });
  // Nothing connected has run yet, so these calls give the first contents. With page 0 in front,
  // PageChanged stops after the group list; the visibility of the second page's lower panel is
  // settled when that page is first chosen.
  LowerTabChanged();
  PageChanged();
}

// Members are destroyed before the QWidget base deletes its children. Left to that order, the
// views would for a while refer to grids already freed, so the tab widget with its views is
// deleted here by hand.
TfrmInjectionGroups::~TfrmInjectionGroups() {
  // The views go before the grids they show.
  delete pages_;
}

// Just the grid in front is refreshed. The others may be out of date until their tab is chosen, so
// code that switches pages must let this run.
void TfrmInjectionGroups::PageChanged() {
  if (pages_->currentIndex() == 0) {
    groupList_->RefreshDisplay();
    return;
  }
  const int tab = byType_->currentIndex();
  lower_->setVisible(tab != 0);
  onlyMembers_->setVisible(tab != 0);
  switch (tab) {
    case 0: pairs_->RefreshDisplay(); break;
    case 2: loads_->RefreshDisplay(); break;
    case 3: shunts_->RefreshDisplay(); break;
    case 4: groupElements_->RefreshDisplay(); break;
    // Takes the generators (tab 1) and also an index of -1, which a tab widget reports when it has
    // no pages.
    default: gens_->RefreshDisplay(); break;
  }
}

void TfrmInjectionGroups::LowerTabChanged() {
  const int tab = pointTabs_->currentIndex();
  // HideShowPoints hides this box as well, and counts on this line to restore the right visibility
  // when the panel comes back.
  nestedPoints_->setVisible(tab > 0);
  // KindPointsGrid subtracts one and its at() throws outside 0 to 3, so tab 0 and a missing tab
  // (-1) must go to the grid of all points.
  TKyPPointGrid& grid = tab <= 0 ? *points_ : KindPointsGrid(tab);
  grid.RefreshDisplay();
}

void TfrmInjectionGroups::HideShowPoints() {
  const QList<int> sizes = groupSplitter_->sizes();
  // The height shared by both panes, without the handle. value() gives 0 for an index the list
  // lacks, so a splitter with no sizes yet yields 0 here.
  const int whole = sizes.value(0) + sizes.value(1);
  const int buttonHeight = hideShow_->sizeHint().height();
  if (pointsShown_) {
    // Remembered as a ratio so the split survives a resize while folded. Panes of 300 and 200 give
    // 500 / 300 = 1.67; if the total is 800 on return, the list gets 480 and the points 320. A
    // list height of 0 keeps the earlier ratio and avoids a division by zero.
    if (sizes.value(0) > 0) shownRatio_ = static_cast<double>(whole) / sizes.value(0);
    pointsShown_ = false;
    hideShow_->setText(QStringLiteral("1"));
    pointTabs_->hide();
    nestedPoints_->hide();
    groupSplitter_->handle(1)->hide();
    lowerPoints_->setMaximumHeight(buttonHeight);
    groupSplitter_->setSizes({whole - buttonHeight, buttonHeight});
  } else {
    pointsShown_ = true;
    // The limit set by folding has to go before setSizes, or the splitter would hold the panel at
    // the button's height.
    lowerPoints_->setMaximumHeight(QWIDGETSIZE_MAX);
    pointTabs_->show();
    groupSplitter_->handle(1)->show();
    hideShow_->setText(QStringLiteral("r"));
    const int top = static_cast<int>(std::lround(whole / shownRatio_));
    // The lower pane gets the remainder, so rounding neither loses nor adds a pixel.
    groupSplitter_->setSizes({top, whole - top});
    // The tab may have been changed, or the points edited, while the panel was folded; this
    // refreshes the visible grid.
    LowerTabChanged();
  }
}

// Each factory creates the window and returns it without showing it. The owner arrives as void*
// and is cast straight to QWidget*, so callers must have converted it from a QWidget* and not from
// a pointer to some other base.
void RegisterInjectionGroupForms() {
  RegisterCaseInfoDisplay(32, "InjectionGroup", &TInjectionGroup::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            // Another kind of data model gives null here, and then no window is
                            // made.
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            if (!ps) return nullptr;
                            // The window opens on its group list, refreshed.
                            return new TfrmInjectionGroups(static_cast<QWidget*>(owner), *ps);
                          });
  RegisterCaseInfoDisplay(33, "PartPoint", &TPartPoint::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            if (!ps) return nullptr;
                            auto* form = new TfrmInjectionGroups(static_cast<QWidget*>(owner), *ps);
                            // The page change refreshes the generators, where the constructor left
                            // the tabs. The tab change that follows moves to the pairs and hides
                            // the lower list and the check box.
                            form->pagInjGrp()->setCurrentIndex(1);
                            // Changing the pages refreshes the grid then shown.
                            form->pagPPointsByType()->setCurrentIndex(0);
                            return form;
                          });
}

}  // namespace ky
