/*
 * Builds a dialog with one page of read-only figures and four grid pages, all filled from a single
 * island. RefreshGrids picks the island and passes it to ShowIsland, or to ClearIsland when there
 * is none. Both go through MakeGrids, which replaces the grids and their views as a set. Grids are
 * loaded one at a time, when their page is the current one.
 */
#include "grids/forms/IslandRunOptionsForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "grids/CaseElementGrids.h"
#include "grids/IslandInformation.h"
#include "grids/forms/KyStringGridView.h"
#include "network/groups/Island.h"

namespace ky {

namespace {

QLineEdit* ReadOnlyEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

TIslandRunOptions::TIslandRunOptions(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner), case_(ps) {
  setWindowTitle("Island Information");
  // The edits must exist before the layouts below place them by index: 0-3 slack bus, 4-6 bus
  // summary, 7-12 MW and Mvar pairs, 13-14 single MW values.
  for (QLineEdit*& edit : edits_) edit = ReadOnlyEdit(this);
  pages_ = new QTabWidget(this);
  auto* info = new QWidget(pages_);
  auto* infoLayout = new QVBoxLayout(info);

  auto* slack = new QGroupBox("Island Slack Bus", info);
  auto* slackLayout = new QGridLayout(slack);
  const char* const slackLabels[] = {"Bus Number", "Bus Name", "Area Number", "Area Name"};
  for (int i = 0; i < 4; ++i) {
    // Two label and edit pairs to a row: i = 3 gives row 1, label in column 2, edit in column 3.
    slackLayout->addWidget(new QLabel(slackLabels[i], slack), i / 2, (i % 2) * 2);
    slackLayout->addWidget(edits_[static_cast<std::size_t>(i)], i / 2, (i % 2) * 2 + 1);
  }
  infoLayout->addWidget(slack);

  auto* summary = new QGroupBox("Island Bus Summary", info);
  auto* summaryLayout = new QGridLayout(summary);
  const char* const summaryLabels[] = {"Total Number of Buses in Island", "Minimum Bus Number", "Maximum Bus Number"};
  for (int i = 0; i < 3; ++i) {
    summaryLayout->addWidget(new QLabel(summaryLabels[i], summary), i, 0);
    summaryLayout->addWidget(edits_[static_cast<std::size_t>(4 + i)], i, 1);
  }
  singleArea_ = new QCheckBox("Single Area Island", summary);
  singleArea_->setObjectName("chkSingleArea");
  singleArea_->setEnabled(false);
  summaryLayout->addWidget(singleArea_, 0, 2);
  infoLayout->addWidget(summary);

  auto* powers = new QGroupBox("Island Load and Generation", info);
  auto* powerLayout = new QGridLayout(powers);
  powerLayout->addWidget(new QLabel("MW", powers), 0, 1, Qt::AlignHCenter);
  powerLayout->addWidget(new QLabel("Mvar", powers), 0, 2, Qt::AlignHCenter);
  const char* const rows[] = {"Load", "Generation", "Shunts", "DC Interchange", "Losses"};
  for (int r = 0; r < 5; ++r) {
    powerLayout->addWidget(new QLabel(rows[r], powers), r + 1, 0);
    // The first three rows take two edits each, the last two only an MW one: Generation (r = 1)
    // uses edits 9 and 10, Losses (r = 4) uses edit 14.
    if (r < 3) {
      powerLayout->addWidget(edits_[static_cast<std::size_t>(7 + 2 * r)], r + 1, 1);
      powerLayout->addWidget(edits_[static_cast<std::size_t>(8 + 2 * r)], r + 1, 2);
    } else {
      powerLayout->addWidget(edits_[static_cast<std::size_t>(13 + (r - 3))], r + 1, 1);
    }
  }
  infoLayout->addWidget(powers);
  infoLayout->addStretch();
  pages_->addTab(info, "Information");
  const char* const pageNames[] = {"Island Buses", "Island Gens", "Island Loads", "Island Switched Shunts"};
  for (int p = 0; p < 4; ++p) {
    gridPages_[static_cast<std::size_t>(p)] = new QWidget(pages_);
    // A layout made with a widget as parent installs itself there; MakeGrids later finds it
    // through layout().
    new QVBoxLayout(gridPages_[static_cast<std::size_t>(p)]);
    pages_->addTab(gridPages_[static_cast<std::size_t>(p)], pageNames[p]);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("&OK", this);
  auto* print = new QPushButton("&Print", this);
  buttons->addWidget(ok);
  buttons->addWidget(print);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
  resize(560, 520);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(print, &QPushButton::clicked, this, [this] { PrintForm(); });
  connect(pages_, &QTabWidget::currentChanged, this, &TIslandRunOptions::PageChanged);
  // Comes last because it writes to the edits, check box and pages made above.
  RefreshGrids();
}

// Left to Qt, the views would be deleted as child widgets only after the grids_ member was gone,
// and a view's destructor still writes to its grid.
TIslandRunOptions::~TIslandRunOptions() {
  // The views go before the grids they show.
  for (TKyStringGridView*& view : views_) delete view;
}

// Tab 0 holds the figures and has no grid, so page 3 answers grids_[2].
TKyStringGrid* TIslandRunOptions::PageGrid(int page) const {
  return page >= 1 && page <= 4 ? grids_[static_cast<std::size_t>(page - 1)].get() : nullptr;
}

// Each old view is deleted before its grid; a null island stops there, leaving every slot null.
void TIslandRunOptions::MakeGrids(TIsland* island) {
  for (std::size_t p = 0; p < 4; ++p) {
    delete views_[p];
    views_[p] = nullptr;
    grids_[p].reset();
  }
  if (!island) return;
  grids_[0] = std::make_unique<TKyBusGroupBusStringGrid>(&case_, island, nullptr, 80);
  grids_[1] = std::make_unique<TKyBusGroupGenStringGrid>(&case_, island, nullptr, 80);
  grids_[2] = std::make_unique<TKyBusGroupLoadStringGrid>(&case_, island, nullptr, 80);
  grids_[3] = std::make_unique<TKyBusGroupSSStringGrid>(&case_, island);
  const int help[] = {2038, 2042, 2047, 2055};
  for (std::size_t p = 0; p < 4; ++p) {
    // Completes the grid before its view is built, as the view's constructor already reads column
    // sizes and menu items.
    grids_[p]->AfterConstruction();
    grids_[p]->HelpContext = help[p];
    views_[p] = new TKyStringGridView(*grids_[p], gridPages_[p]);
    gridPages_[p]->layout()->addWidget(views_[p]);
  }
}

void TIslandRunOptions::ShowIsland(TIsland* island) {
  if (!island) return;
  island_ = island;
  const TIslandInformation info = KyIslandInformation(island);
  // Texts are matched to edits by position alone, so their order must follow the constructor's
  // placing.
  for (std::size_t i = 0; i < edits_.size(); ++i) edits_[i]->setText(QString::fromStdString(info.Texts[i]));
  singleArea_->setChecked(info.SingleArea);
  MakeGrids(island);
  // The new grids are not loaded yet; this loads the one on the current page, if it has one.
  PageChanged(pages_->currentIndex());
}

void TIslandRunOptions::ClearIsland() {
  island_ = nullptr;
  MakeGrids(nullptr);
  for (QLineEdit* edit : edits_) edit->setText("N/A");
  singleArea_->setChecked(false);
}

void TIslandRunOptions::RefreshGrids() {
  if (TIsland* island = KyIslandToShow(case_, island_))
    ShowIsland(island);
  else
    ClearIsland();
}

// Runs on every tab switch, so a grid is reloaded each time its page is opened.
void TIslandRunOptions::PageChanged(int index) {
  if (TKyStringGrid* grid = PageGrid(index)) grid->RefreshDisplay();
}

}  // namespace ky
