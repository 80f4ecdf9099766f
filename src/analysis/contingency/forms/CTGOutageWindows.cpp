// The system outages and post power flow actions windows (see CTGOutageWindows.h).
#include "analysis/contingency/forms/CTGOutageWindows.h"

#include "analysis/contingency/forms/CTGSingleGridForm.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseInfoDisplays.h"
#include "network/ContingencyObjectViolList.h"
#include "grids/forms/KyStringGridView.h"
#include "options/CTGOptions.h"

namespace ky {

namespace {

// Builds three windows over contingency data and registers them as case information displays. Each
// window owns its grids through unique_ptr, while the views that draw them are Qt children, so the
// destructors delete the views by hand first. Choices made in the windows are passed on as they
// are made, to the grids, the case or the contingency options, and closing a window applies
// nothing more. The registered factories create a window for a power system, and the two written
// out here hide its buttons when it is opened with an explorer node.
template <class TGrid>
std::unique_ptr<TGrid> CTGOutageWindowsMakeGrid(TPowerSystem& ps) {
  auto grid = std::make_unique<TGrid>(&ps);
  // The grid is fully set up and filled here, before a view is built on it.
  grid->AfterConstruction();
  grid->RefreshDisplay();
  return grid;
}

}  // namespace

TfrmOutages::TfrmOutages(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner) {
  setWindowTitle("System Outages");
  setProperty("helpContext", 2034);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  branches_ = CTGOutageWindowsMakeGrid<TKyLineOutageStringGrid>(ps);
  gens_ = CTGOutageWindowsMakeGrid<TKyGenOutageStringGrid>(ps);
  loads_ = CTGOutageWindowsMakeGrid<TKyLoadOutageStringGrid>(ps);
  shunts_ = CTGOutageWindowsMakeGrid<TKyShuntOutageStringGrid>(ps);
  buses_ = CTGOutageWindowsMakeGrid<TKyBusOutageStringGrid>(ps);
  msLines_ = CTGOutageWindowsMakeGrid<TKyMSLineOutageStringGrid>(ps);
  const char* captions[] = {"Branches", "Generators", "Loads", "Switched Shunts", "Buses", "Multi-Section Lines"};
  // The page index ties three things together: the caption, the grid from PageGrid and the tab. A
  // new page needs all of them, and the count of 6 here and in SetAlsoCheckBusStatus.
  for (int page = 0; page < 6; ++page) pages_->addTab(new TKyStringGridView(*PageGrid(page), pages_), captions[page]);
  layout->addWidget(pages_, 1);
  auto* bottom = new QHBoxLayout;
  check_ = new QCheckBox("Include objects in the outage list when its terminal buses are not energized.", this);
  // Set before the signal is connected, so this doesn't run SetAlsoCheckBusStatus; until the first
  // toggle the grids use their own starting value of the flag.
  check_->setChecked(true);
  auto* buttons = new QDialogButtonBox(this);
  close_ = buttons->addButton(QDialogButtonBox::Close);
  buttons->addButton(QDialogButtonBox::Help);
  bottom->addWidget(check_, 1);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  connect(check_, &QCheckBox::toggled, this, [this](bool checked) { SetAlsoCheckBusStatus(checked); });
  // Connected after the tabs are added, so adding the first one causes no extra refresh. Later,
  // each page is marked and read again when it comes to the front, which also picks up a bus
  // status change made while it was hidden.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (TKyStringGrid* grid = PageGrid(page)) {
      grid->MarkRecordsChanged();
      grid->RefreshData();
    }
  });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  resize(640, 420);
}

TfrmOutages::~TfrmOutages() {
  // Qt would delete the child views only in the base class destructor, after the unique_ptr
  // members have already freed the grids.
  delete pages_;  // the views before the grids they show
  pages_ = nullptr;
}

// An index outside 0 to 5 gives null, including the -1 a tab widget reports when it has no current
// page; callers that pass a tab index test for it.
TKyStringGrid* TfrmOutages::PageGrid(int page) const {
  switch (page) {
    case 0: return branches_.get();
    case 1: return gens_.get();
    case 2: return loads_.get();
    case 3: return shunts_.get();
    case 4: return buses_.get();
    case 5: return msLines_.get();
    default: return nullptr;
  }
}

void TfrmOutages::SetAlsoCheckBusStatus(bool check) {
  branches_->AlsoCheckBusStatus = gens_->AlsoCheckBusStatus = loads_->AlsoCheckBusStatus =
      shunts_->AlsoCheckBusStatus = buses_->AlsoCheckBusStatus = msLines_->AlsoCheckBusStatus = check;
  // All six grids are marked as out of date, but only the visible one is refreshed now; the others
  // follow in the currentChanged handler.
  for (int page = 0; page < 6; ++page) PageGrid(page)->MarkRecordsChanged();
  if (TKyStringGrid* grid = PageGrid(pages_->currentIndex())) grid->RefreshData();
}

// The parent of the button is the button box, so Help disappears together with Close while the
// check box beside them stays.
void TfrmOutages::EmbedAsPage() { close_->parentWidget()->hide(); }

TfrmPostPowerFlowSolutionActions::TfrmPostPowerFlowSolutionActions(QWidget* owner, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Post Power Flow Solution Actions");
  auto* layout = new QVBoxLayout(this);
  skip_ = new QCheckBox("Do Not Use Post Power Flow Solution Action List", this);
  grid_ = std::make_unique<TKyCTGDefinitionGrid>(&ps, false);
  grid_->AfterConstruction();
  // The grid shows the action list held by the case itself, the same object whose Skip flag the
  // check box sets.
  grid_->ShowContainer(&ps.CTGSet().PostPowerFlowActions());
  view_ = new TKyStringGridView(*grid_, this);
  view_->setProperty("helpContext", 1903);
  layout->addWidget(skip_);
  layout->addWidget(view_, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  buttons->addButton(QDialogButtonBox::Help);
  // The help of the window is the grid's.
  buttons->setProperty("helpContext", 1903);
  layout->addWidget(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The flag changes at once, not only when the window closes.
  connect(skip_, &QCheckBox::toggled, this, [this](bool checked) {
    ps_.CTGSet().PostPowerFlowActions().Skip = checked;
    view_->setEnabled(!checked);
  });
  // Comes after the connection: if Skip is true, the toggle writes the same value back and
  // disables the view. If it is false, the box doesn't change and no signal comes, so the next
  // line sets the enabling in either case.
  skip_->setChecked(ps.CTGSet().PostPowerFlowActions().Skip);
  view_->setEnabled(!skip_->isChecked());
  resize(600, 360);
}

TfrmPostPowerFlowSolutionActions::~TfrmPostPowerFlowSolutionActions() {
  // As in TfrmOutages, the view must go while grid_ still exists; member destruction comes before
  // Qt's deletion of children.
  delete view_;
  view_ = nullptr;
}

namespace {

// The upper panel of the contingency definitions windows: shown, and its height.
struct TUpperPanel {
  bool Shown = true;
  // A starting value only; ToggleUpperPanel replaces it with the panel's real height whenever the
  // panel is hidden.
  int Height = 134;
};
// One state shared by all contingency definitions windows and kept until the program ends, so a
// window opened later starts as the last one was left. A window already open takes it over only
// when its own ApplyPanelState runs.
TUpperPanel& UpperPanel() {
  static TUpperPanel panel;
  return panel;
}

}  // namespace

TfrmContingencySimple::TfrmContingencySimple(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner) {
  setWindowTitle("Contingency Definitions");
  auto* layout = new QVBoxLayout(this);
  definitions_ = std::make_unique<TKyCTGDefinitionGrid>(&ps, true);
  definitions_->AfterConstruction();
  list_ = std::make_unique<TKyCTGStringGrid>(&ps);
  list_->AfterConstruction();
  // Linked before the list is filled and a row chosen, so that the FollowCurrentRow at the end of
  // the constructor has the definitions grid to work on.
  list_->SetLinkedGrids(definitions_.get(), nullptr);

  upper_ = new QWidget(this);
  auto* upperLayout = new QVBoxLayout(upper_);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  hideShow_ = new QPushButton(upper_);
  hideShow_->setFlat(true);
  upperLayout->addWidget(hideShow_, 0, Qt::AlignLeft);
  definitionsView_ = new TKyStringGridView(*definitions_, upper_);
  upperLayout->addWidget(definitionsView_, 1);
  options_ = new QWidget(upper_);
  auto* optionsLayout = new QHBoxLayout(options_);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  status_ = new QComboBox(options_);
  status_->addItems({"Verify Model Conditions and Filters", "Assume Model Conditions and Filters are TRUE",
                     "Assume Model Conditions and Filters are FALSE"});
  // The clamp keeps a stored status outside the three items from leaving the box without a
  // selection: 5 would show as item 2. As the signal isn't connected yet, the clamped value isn't
  // written back.
  status_->setCurrentIndex(std::clamp(TCTGOptions::getActionStatus(), 0, 2));
  auto* statusCaption = new QLabel("Conditional actions", options_);
  statusCaption->setBuddy(status_);
  optionsLayout->addWidget(statusCaption);
  optionsLayout->addWidget(status_, 1);
  upperLayout->addWidget(options_);
  layout->addWidget(upper_);

  listView_ = new TKyStringGridView(*list_, this);
  listView_->setProperty("helpContext", list_->HelpContext);
  layout->addWidget(listView_, 1);
  close_ = new QPushButton("Close", this);
  layout->addWidget(close_, 0, Qt::AlignRight);

  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  connect(hideShow_, &QPushButton::clicked, this, [this] { ToggleUpperPanel(); });
  // The item index is the status number itself, so the items must keep their order. The choice
  // reaches TCTGOptions at once.
  connect(status_, &QComboBox::currentIndexChanged, this, [](int index) {
    std::string message;
    TCTGOptions::setActionStatus(index, message);
  });
  connect(static_cast<TKyStringGridView*>(listView_), &TKyStringGridView::clicked, this,
          [this] { list_->FollowCurrentRow(); });
  // Fill, select, follow: the cell can be chosen only once there are records, and FollowCurrentRow
  // runs for an empty list too.
  list_->RefreshDisplay();
  if (list_->RecordCount() > 0) list_->SetCurrentCell(1, 1);
  list_->FollowCurrentRow();
  ApplyPanelState();
  resize(640, 480);
}

// Deletes both views before the members free list_ and definitions_; the remaining child widgets
// are left to Qt.
TfrmContingencySimple::~TfrmContingencySimple() {
  delete listView_;  // the views before the grids they show
  delete definitionsView_;
}

void TfrmContingencySimple::EmbedAsPage() { close_->hide(); }

bool TfrmContingencySimple::UpperPanelShown() const { return UpperPanel().Shown; }

// The height is taken before the flip and only while the panel is open. Hidden at a height of 220,
// it reopens with a minimum of 220; measured when closed, it would be little more than the
// button's height.
void TfrmContingencySimple::ToggleUpperPanel() {
  TUpperPanel& panel = UpperPanel();
  if (panel.Shown) panel.Height = upper_->height();
  panel.Shown = !panel.Shown;
  ApplyPanelState();
}

void TfrmContingencySimple::ApplyPanelState() {
  const TUpperPanel& panel = UpperPanel();
  definitionsView_->setVisible(panel.Shown);
  options_->setVisible(panel.Shown);
  hideShow_->setIcon(style()->standardIcon(panel.Shown ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
  hideShow_->setText(panel.Shown ? "Hide Definition" : "Show Definition");
  // The minimum has to shrink with the panel, or hiding the definitions would leave the old
  // height, 134 at first, as empty space above the list.
  upper_->setMinimumHeight(panel.Shown ? panel.Height : hideShow_->sizeHint().height());
}

// Makes the windows available under displays 51, 52 and 74; it has to run before one of these is
// asked for.
void RegisterCTGOutageWindows() {
  // Opened from the explorer (with its node) the windows drop their buttons.
  RegisterCaseInfoDisplay(51, "Outages", nullptr,
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject* node) -> void* {
                            // The factory gets a general data model; one that isn't a
                            // TPowerSystem, or a null pointer, yields no window.
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            if (!ps) return nullptr;
                            auto* form = new TfrmOutages(static_cast<QWidget*>(owner), *ps);
                            if (node) form->EmbedAsPage();
                            return form;
                          });
  // This window needs no factory of its own here; the template supplies it from the form's type.
  RegisterSingleGridDisplay<TfrmPostPowerFlowSolutionActions>(52, "PostPowerFlowActions",
                                                              &TPostPowerFlowActionsElement::StaticClass());
  RegisterCaseInfoDisplay(74, "ContingencyRecords", &TCtgRec::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject* node) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            if (!ps) return nullptr;
                            // Here an explorer node hides only the Close button; the button that
                            // folds the upper panel remains usable.
                            auto* form = new TfrmContingencySimple(static_cast<QWidget*>(owner), *ps);
                            if (node) form->EmbedAsPage();
                            return form;
                          });
}

}  // namespace ky
