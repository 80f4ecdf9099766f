// The topology comparison window (see TopologyCompareForm.h).
#include "grids/forms/TopologyCompareForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "case/basecase/BaseCase.h"
#include "case/tools/BusNumberSwap.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/TopologyDifferencesAux.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/RenumberForms.h"
#include "objects/BasicObj.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/KeyIdentifierChoice.h"

namespace ky {

namespace {

// The page sets: 0 added, 1 removed, 2 in both.
constexpr int kAdded = 0;
constexpr int kRemoved = 1;
constexpr int kBoth = 2;

// Every line gets a line end, the last one included. The cursor goes back to the start so that the
// memo shows its first lines.
void SetMemo(QPlainTextEdit* memo, const std::vector<std::string>& lines, int height) {
  QString text;
  for (const std::string& line : lines) text += QString::fromStdString(line) + "\n";
  memo->setPlainText(text);
  memo->setFixedHeight(height);
  memo->moveCursor(QTextCursor::Start);
}

}  // namespace

// The base case may be null: the relinking is then skipped and the summary gets an empty base
// name. The present case is held by reference and must outlive the window. The grids come first,
// then the pages that view them, then the signals, and last the first fill.
TfrmBaseCaseTopologyCompare::TfrmBaseCaseTopologyCompare(QWidget* owner, TPSBaseCase* baseCase,
                                                         TPowerSystem& present)
    : TRootDialogForm(owner), present_(present), base_(baseCase) {
  setWindowTitle("Present Case Topological Differences from the Base Case");
  // Closing deletes the window, so it must be created with new, and pointers to it end with the
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setMinimumSize(730, 430);
  // Each kind gets three grids at the same index. The flag passed to the shared new-element class
  // is what separates the added grid from the in-both one.
  for (int kind = 0; kind < KyTopologyKindCount; ++kind) {
    const auto k = static_cast<std::size_t>(kind);
    added_[k] = std::make_unique<TTopologicalNewElementStringGrid>(kind, true, &present);
    both_[k] = std::make_unique<TTopologicalNewElementStringGrid>(kind, false, &present);
    removed_[k] = std::make_unique<TTopologicalRemovedElementStringGrid>(kind, &present);
    added_[k]->AfterConstruction();
    both_[k]->AfterConstruction();
    removed_[k]->AfterConstruction();
  }
  swapGrid_ = std::make_unique<TKySwapBusStringGrid>(&present);
  swapGrid_->AfterConstruction();

  pages_ = new QTabWidget(this);
  auto* summaryPage = new QWidget(pages_);
  auto* summaryLayout = new QVBoxLayout(summaryPage);
  // Slot 3 is the memo of the summary page; slots 0 to 2 belong to the added, removed and in-both
  // pages.
  memos_[3] = new QPlainTextEdit(summaryPage);
  memos_[3]->setReadOnly(true);
  // The table size is fixed here. FillSummary only sets cells and adds no rows, so
  // TopologySummaryTable must not return more than 16.
  summary_ = new QTableWidget(16, 4, summaryPage);
  summary_->horizontalHeader()->hide();
  summary_->verticalHeader()->hide();
  for (int r = 0; r < 16; ++r) summary_->setRowHeight(r, 18);
  summaryLayout->addWidget(memos_[3]);
  summaryLayout->addWidget(summary_, 1);
  // ShowActiveGrid goes by these positions: 1 is added, 2 removed and 3 in both. A page inserted
  // before them would shift the mapping.
  pages_->addTab(summaryPage, "Summary");
  pages_->addTab(ElementPage(addedTabs_, memos_[0], kAdded), "Elements Added");
  pages_->addTab(ElementPage(removedTabs_, memos_[1], kRemoved), "Elements Removed");
  pages_->addTab(ElementPage(bothTabs_, memos_[2], kBoth), "Elements In Both");
  pages_->addTab(SwapPage(), "Create Bus Swap List");

  assumeMissing_ = new QCheckBox(
      "Assume base case Areas/Zones which are not in present case meet the Area/Zone Filters", this);
  assumeMissing_->setChecked(TopologyMissingGroupsMeetFilter());
  useFilters_ = new QCheckBox("Use Area/Zone Filters when saving to Auxiliary File", this);
  sendOption_ = new QComboBox(this);
  // The index of an item is used directly as the send option, so this order has to agree with the
  // KyTopologySend constants.
  sendOption_->addItems({"All Lists", "Only Elements Added", "Only Elements Removed", "Only Elements in Both"});
  sendOption_->setCurrentIndex(KyTopologySendAll);
  auto* send = new QPushButton("Send To Excel", this);
  auto* saveAux = new QPushButton("Save To Aux File", this);
  auto* saveText = new QPushButton("Save to Text File", this);
  auto* loadAux = new QPushButton("Load Aux File", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(sendOption_);
  for (QPushButton* b : {send, saveAux, saveText, loadAux}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addWidget(assumeMissing_);
  layout->addWidget(useFilters_);
  layout->addLayout(buttons);

  // This setting is kept outside the window and so outlasts it. The box was set from it before
  // this connection, so opening the window does not write it back.
  connect(assumeMissing_, &QCheckBox::toggled, this, [](bool on) { SetTopologyMissingGroupsMeetFilter(on); });
  connect(send, &QPushButton::clicked, this, [this] { SendToExcel(); });
  connect(saveAux, &QPushButton::clicked, this, [this] { SaveAuxClicked(); });
  connect(saveText, &QPushButton::clicked, this, [this] { SaveTextClicked(); });
  connect(loadAux, &QPushButton::clicked, this, [this] { LoadAuxClicked(); });
  // The tab signals are connected only after all pages exist. Adding a first tab emits
  // currentChanged, and ShowActiveGrid would then reach FillSummary while some tab and memo
  // pointers are still null.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) { ShowActiveGrid(); });
  for (QTabWidget* tabs : {addedTabs_, removedTabs_, bothTabs_})
    connect(tabs, &QTabWidget::currentChanged, this, [this](int) { ShowActiveGrid(); });

  RefreshAll();
  pages_->setCurrentIndex(0);
}

// The views refer to grids owned by the unique_ptr members. Left to the base class, they would be
// deleted after those grids, so every view made by ElementPage and SwapPage must be entered in
// views_.
TfrmBaseCaseTopologyCompare::~TfrmBaseCaseTopologyCompare() {
  for (TKyStringGridView* view : views_) delete view;
}

// The tab widget and the memo are returned through the reference parameters, so one builder serves
// all three pages and fills the members the caller names.
QWidget* TfrmBaseCaseTopologyCompare::ElementPage(QTabWidget*& tabs, QPlainTextEdit*& memo, int set) {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  memo = new QPlainTextEdit(page);
  memo->setReadOnly(true);
  tabs = new QTabWidget(page);
  for (int kind = 0; kind < KyTopologyKindCount; ++kind) {
    const auto k = static_cast<std::size_t>(kind);
    // The casts give the three branches one common type, which the conditional expression needs
    // because the removed grids are of another class.
    TKyStringGrid& grid = set == kAdded ? static_cast<TKyStringGrid&>(*added_[k])
                          : set == kRemoved ? static_cast<TKyStringGrid&>(*removed_[k])
                                            : static_cast<TKyStringGrid&>(*both_[k]);
    auto* view = new TKyStringGridView(grid, tabs);
    views_.push_back(view);
    // Tabs are added in the order of the kinds, so a tab's index is its kind; FillSummary and
    // ShowActiveGrid depend on that. The caption is passed with its length and needs no
    // terminating null. FillSummary later replaces it with one made from the count.
    tabs->addTab(view, QString::fromUtf8(TopologyKindCaption(kind).data(),
                                         static_cast<int>(TopologyKindCaption(kind).size())));
  }
  layout->addWidget(memo);
  layout->addWidget(tabs, 1);
  return page;
}

// Nothing is computed while the page is built. The options are kept as members and read when
// SetupSwapList runs.
QWidget* TfrmBaseCaseTopologyCompare::SwapPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  setupSwap_ = new QPushButton("Setup Bus Swap List with Base Case", page);
  auto* save = new QPushButton("Save Swap List to File", page);
  // The two radio buttons share a parent and so exclude each other. Only the filtered one is kept
  // as a member, because "All buses" is simply the case where it is off.
  auto* all = new QRadioButton("All buses", page);
  filteredBuses_ = new QRadioButton("Buses with Valid Area/Zone Filters", page);
  all->setChecked(true);
  sameNumber_ = new QCheckBox("Include Buses with Same Number/Name in List", page);
  areaMatch_ = new QCheckBox("Require that Bus Area Names Match", page);
  unmatched_ = new QCheckBox("Include Unmatched Buses ", page);
  auto* row = new QHBoxLayout;
  row->addWidget(setupSwap_);
  row->addWidget(save);
  layout->addLayout(row);
  auto* buses = new QHBoxLayout;
  buses->addWidget(new QLabel("Buses to Include in Swap List", page));
  buses->addWidget(all);
  buses->addWidget(filteredBuses_);
  layout->addLayout(buses);
  for (QCheckBox* box : {sameNumber_, areaMatch_, unmatched_}) layout->addWidget(box);
  auto* view = new TKyStringGridView(*swapGrid_, page);
  views_.push_back(view);
  layout->addWidget(view, 1);
  connect(setupSwap_, &QPushButton::clicked, this, [this] { SetupSwapList(); });
  connect(save, &QPushButton::clicked, this, [this] { swapGrid_->SaveAsAuxFile(); });
  return page;
}

// Used for the first fill and again after an auxiliary file was loaded, when any grid may be out
// of date. Without a base case the grids are still refreshed, only the relinking is left out.
void TfrmBaseCaseTopologyCompare::RefreshAll() {
  // The links decide which grid shows an element, so the base case is relinked first.
  if (base_) base_->LinkToCase(present_);
  for (auto& grid : added_) grid->RefreshDisplay();
  for (auto& grid : both_) grid->RefreshDisplay();
  for (auto& grid : removed_) grid->RefreshDisplay();
  swapGrid_->RefreshDisplay();
  FillSummary();
}

// Rewrites the memos, the tab captions and the table from fresh counts. It does not refresh the
// grids or relink the base case, so it relies on the links RefreshAll made.
void TfrmBaseCaseTopologyCompare::FillSummary() {
  const std::string presentName = present_.GetModelIdentifier();
  const std::string baseName = base_ ? base_->CasePath() : std::string();
  const TTopologySummaryTexts texts = TopologySummaryTexts(presentName, baseName);
  for (int m = 0; m < 4; ++m)
    SetMemo(memos_[static_cast<std::size_t>(m)], texts.Memos[static_cast<std::size_t>(m)],
            m == 3 ? texts.SummaryMemoHeight : texts.PageMemoHeight);
  const auto counts = CountTopologyDifferences(present_, base_);
  for (int kind = 0; kind < KyTopologyKindCount; ++kind) {
    // The counts are indexed by kind, as the tabs are, so one index serves all three tab widgets.
    const TTopologyCounts& c = counts[static_cast<std::size_t>(kind)];
    addedTabs_->setTabText(kind, QString::fromStdString(TopologyTabCaption(kind, c.Added)));
    bothTabs_->setTabText(kind, QString::fromStdString(TopologyTabCaption(kind, c.Both)));
    removedTabs_->setTabText(kind, QString::fromStdString(TopologyTabCaption(kind, c.Removed)));
  }
  const auto rows = TopologySummaryTable(counts);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < 4; ++c) {
      // The table takes ownership of the item and deletes the one it replaces, so repeated fills
      // do not pile up. Row 0 holds the headings and is centered; the other rows are
      // right-aligned.
      auto* item = new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
      item->setTextAlignment(r == 0 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
      summary_->setItem(r, c, item);
    }
  // Columns of 120, 50, 50 and 50 pixels, each wider where its texts need it; the table as
  // wide as its columns and their lines, and 50 more.
  const int widths[] = {120, 50, 50, 50};
  // If the texts need 40, 30, 30 and 70 pixels, the columns become 120, 50, 50 and 70. With one
  // pixel per line the total is 121 + 51 + 51 + 71 = 294, and the table is 344 wide.
  int total = 0;
  for (int c = 0; c < 4; ++c) {
    summary_->resizeColumnToContents(c);
    const int width = std::max(widths[c], summary_->columnWidth(c));
    summary_->setColumnWidth(c, width);
    total += width + 1;
  }
  summary_->setFixedWidth(total + 50);
}

// Refreshes only the grid now in view, which spares the others on each tab change. On the summary
// and swap pages tabs is null and only the summary is filled.
void TfrmBaseCaseTopologyCompare::ShowActiveGrid() {
  QTabWidget* tabs = pages_->currentIndex() == 1   ? addedTabs_
                     : pages_->currentIndex() == 2 ? removedTabs_
                     : pages_->currentIndex() == 3 ? bothTabs_
                                                   : nullptr;
  // An index of -1, meaning no current tab, must not reach the cast below, where it would become a
  // huge array index.
  if (tabs && tabs->currentIndex() >= 0) {
    const auto k = static_cast<std::size_t>(tabs->currentIndex());
    if (tabs == addedTabs_) added_[k]->RefreshDisplay();
    if (tabs == removedTabs_) removed_[k]->RefreshDisplay();
    if (tabs == bothTabs_) both_[k]->RefreshDisplay();
  }
  FillSummary();
}

// The pointers stay owned by the window. An option that matches none of the constants gives an
// empty list.
std::vector<TKyStringGrid*> TfrmBaseCaseTopologyCompare::GridsToSend(int option) {
  std::vector<TKyStringGrid*> grids;
  auto add = [&grids](auto& set) {
    // The index must be a signed int: counting down to 0 with an unsigned one would never end the
    // loop.
    for (int kind = KyTopologyKindCount - 1; kind >= 0; --kind) grids.push_back(set[static_cast<std::size_t>(kind)].get());
  };
  if (option == KyTopologySendAll || option == KyTopologySendBoth) add(both_);
  if (option == KyTopologySendAll || option == KyTopologySendRemoved) add(removed_);
  if (option == KyTopologySendAll || option == KyTopologySendAdded) add(added_);
  return grids;
}

void TfrmBaseCaseTopologyCompare::SendToExcel() {
  // Qt keeps override cursors on a stack, so this call needs exactly one restore. An early return
  // added between the two would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (TKyStringGrid* grid : GridsToSend(sendOption_->currentIndex())) grid->SendToSpreadsheet(0, false, 2, false, false);
  QApplication::restoreOverrideCursor();
}

// The same send option that picks grids elsewhere is turned into three flags here, since this file
// is written from the case and not from the grids. "All Lists" sets all three.
bool TfrmBaseCaseTopologyCompare::SaveToAuxFile(const std::string& fileName, bool byName) {
  const int option = sendOption_->currentIndex();
  TTopologyAuxChoice choice;
  choice.Added = option == KyTopologySendAll || option == KyTopologySendAdded;
  choice.Removed = option == KyTopologySendAll || option == KyTopologySendRemoved;
  choice.InBoth = option == KyTopologySendAll || option == KyTopologySendBoth;
  choice.UseAreaZoneFilters = useFilters_->isChecked();
  choice.ByName = byName;
  std::ostringstream out;
  std::string error;
  // The text is built in memory first, and the file is written only when that worked, because ||
  // stops at the first failure. Both calls report through the same error string, which the message
  // shows.
  if (!WriteTopologyDifferencesAux(present_, out, choice, error) || !WriteFileSafely(fileName, out.str(), error)) {
    KyShowMessage(UTF8ToWide("The file \"" + fileName + "\" could not be written. " + error), true);
    return false;
  }
  return true;
}

bool TfrmBaseCaseTopologyCompare::SaveToTextFile(const std::string& fileName) {
  std::ostringstream out;
  for (TKyStringGrid* grid : GridsToSend(sendOption_->currentIndex())) {
    // Grids without records are left out, so the file has no empty blocks. Each block is the
    // grid's PasteID line, its text and a blank line.
    if (grid->RecordCount() == 0) continue;
    out << grid->PasteID() << "\n";
    grid->SaveAsText(out, false);
    out << "\n";
  }
  std::string error;
  return WriteFileSafely(fileName, out.str(), error);
}

void TfrmBaseCaseTopologyCompare::SaveAuxClicked() {
  const std::optional<std::string> name = KyGridFrontEnd().ChooseSaveFile("Auxiliary files (*.aux)|*.aux", "aux");
  if (!name) return;
  // The key identifiers of this file; the program's own choice stays as it was.
  const int saved = KeyIdentifierChoice.load();
  // The dialog leaves its answer in the shared KeyIdentifierChoice, which is why the old value was
  // read first.
  const bool chosen = KyChooseKeyIdentifier(false, this);
  // One step takes the new choice and puts the old one back. It comes before the test for Cancel,
  // so the shared value is restored on both paths. If the user picks KyKeyIdentifierSecondary, the
  // file is keyed by name while the shared choice is again what it was.
  const int choice = KeyIdentifierChoice.exchange(saved);
  if (!chosen) return;
  SaveToAuxFile(*name, choice == KyKeyIdentifierSecondary);
}

void TfrmBaseCaseTopologyCompare::SaveTextClicked() {
  if (const std::optional<std::string> name = KyGridFrontEnd().ChooseSaveFile("Text files (*.txt)|*.txt", "txt"))
    SaveToTextFile(*name);
}

void TfrmBaseCaseTopologyCompare::LoadAuxClicked() {
  const std::optional<std::string> name =
      KyGridFrontEnd().ChooseOpenFile("Auxiliary files (*.aux)|*.aux", "aux");
  if (!name) return;
  TKyGenericDataModel* model = &present_;
  LoadAuxFileWithMessages(*name, model, GetKyLogSink(), nullptr, KyCreateWithoutAsking, true);
  // The refresh runs whatever the load reported, since a file that failed partway may already have
  // changed the case.
  RefreshAll();
}

// The options count only at the moment of the click; changing a box later leaves the list as it is
// until the button is pressed again.
void TfrmBaseCaseTopologyCompare::SetupSwapList() {
  TTopologySwapSetup setup;
  setup.FilteredBuses = filteredBuses_->isChecked();
  setup.RequireAreaMatch = areaMatch_->isChecked();
  setup.IncludeUnmatched = unmatched_->isChecked();
  setup.IncludeSameNumber = sameNumber_->isChecked();
  TKyQtSwapProgress progress(this, "Generating Bus Swap List", "Please wait while the bus swap list is generated.");
  SetupSwapListWithBaseCase(present_, base_, setup, &progress);
  // The grid does not follow the new list by itself, so it is refreshed once the setup has
  // returned.
  swapGrid_->RefreshDisplay();
}

}  // namespace ky
