/*
 * Builds the run-mode substation window, fills it for one substation at a time and writes its
 * editable entries back. The number in shown_ ties the methods together: stepping, finding and
 * choosing end in LoadFromSubstation, which sets it, and the save, the flow list and the label
 * manager look the substation up by it. Values reach the edits by object name, so the names given
 * in the constructor must match those that come with the loaded texts. The grids are made again
 * only when another substation is shown; otherwise the visible one is just refreshed.
 */
#include "dialogs/zones/forms/SubstationRunDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/groups/SubstationEditor.h"
#include "dialogs/groups/SubstationTieLineGrid.h"
#include "dialogs/zones/forms/SubstationPages.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"

namespace ky {

namespace {

// Help contexts of the buses, generators, loads and switched shunts grids.
constexpr int kGridHelp[] = {2038, 2042, 2047, 2055};

// A group of read-only edits in rows under column captions.
QGroupBox* ValueBox(QWidget* parent, const QString& title, const QStringList& columns,
                    std::initializer_list<std::pair<const char*, std::vector<const char*>>> rows) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  for (int c = 0; c < columns.size(); ++c) grid->addWidget(new QLabel(columns[c], box), 0, c + 1, Qt::AlignHCenter);
  // Without column captions the rows start at grid row 0. With "MW" and "Mvar" the captions take
  // row 0 in columns 1 and 2, above the edits, and the first value row is 1.
  int r = columns.isEmpty() ? 0 : 1;
  for (const auto& [caption, names] : rows) {
    grid->addWidget(new QLabel(caption, box), r, 0);
    int c = 1;
    for (const char* name : names) {
      // The object name is what LoadFromSubstation finds the edit by later; no pointer to it is
      // kept.
      QLineEdit* edit = NamedEdit(box, name, true);
      edit->setFixedWidth(90);
      edit->setAlignment(Qt::AlignRight);
      grid->addWidget(edit, r, c++);
    }
    ++r;
  }
  // The empty row after the last one takes the spare height, so a short box beside a taller one
  // keeps its rows together at the top.
  grid->setRowStretch(r, 1);
  return box;
}

}  // namespace

// Makes the controls only: shown_ stays 0 and no grid exists until LoadFromSubstation has been
// called with a substation.
TSubstationRunOptions::TSubstationRunOptions(TPowerSystem& ps, QWidget* owner) : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Substation Information");
  auto* top = new QVBoxLayout(this);
  boxes_ = AddSubstationFindRow(this, top, ps_, *this);
  QPushButton* labels = nullptr;
  QHBoxLayout* labelRow = PrimaryLabelRow(this, primaryLabel_, labels);
  auto* flows = new QPushButton("View All Flows at Substation", this);
  flows->setObjectName("QuickFlows");
  labelRow->addWidget(flows);
  top->addLayout(labelRow);
  connect(labels, &QPushButton::clicked, this, [this] { LabelsClick(); });
  connect(flows, &QPushButton::clicked, this, [this] { QuickFlowsClick(); });

  pages_ = new QTabWidget(this);
  auto* info = new QWidget(pages_);
  auto* il = new QHBoxLayout(info);
  il->addWidget(ValueBox(info, "Load and Generation", {"MW", "Mvar"},
                         {{"Load", {"LoadMW", "LoadMVR"}},
                          {"Generation", {"GenMW", "GenMVR"}},
                          {"Losses", {"LossMW", "LossMVR"}},
                          {"Interchange", {"IntMW", "IntMVR"}},
                          {"Shunts", {"Shuntmw", "shuntmvr"}}}));
  il->addWidget(ValueBox(info, "Available Gen MW/Mvar Ranges", {},
                         {{"Max. Gen AGC Increase (MW)", {"GenMWUp"}},
                          {"Max. Gen AGC Decrease (MW)", {"GenMWDown"}},
                          {"Available Gen Mvar (Increase)", {"GenMVRUp"}},
                          {"Available Gen Mvar (Decrease)", {"GenMVRDown"}}}));
  il->addWidget(ValueBox(info, "Bus Voltages", {},
                         {{"Number of Buses", {"NBuses"}},
                          {"Number of Dead Buses", {"NDeadBuses"}},
                          {"Max Voltage Level (kV)", {"MaxNomKV"}},
                          {"Min Voltage Level (kV)", {"MinNomKV"}},
                          {"Max Voltage (p.u.)", {"MaxPUVolt"}},
                          {"Min Voltage (p.u.)", {"MinPUVolt"}},
                          {"Max Angle (deg)", {"MaxBusAngle"}},
                          {"Min Angle (deg)", {"MinBusAngle"}}}));
  pages_->addTab(info, "Information");
  // Pages and grids are matched by position, so these four captions and the tie line page after
  // them must keep the order in which BindGrids makes its grids.
  grids_.AddPages(pages_, {"Buses", "Gens", "Loads", "Switched Shunts"});
  auto* ties = new QWidget(pages_);
  auto* box = new QGroupBox("Substation Tie Lines", ties);
  (new QVBoxLayout(ties))->addWidget(box);
  // The tab page is ties, but the grid's view goes into the group box inside it; Refresh is still
  // asked for by the page.
  grids_.AddPage(ties, box);
  pages_->addTab(ties, "Tie Lines");
  // Fills tail_ and save_, which LoadFromSubstation uses without a check, so it has to run before
  // the first load.
  save_ = FinishSubstationDialog(this, top, pages_, grids_, tail_, [this] { OKClick(); }, [this] { SaveClick(); });
  // LastRow must find the button row, so this comes after the call that adds it.
  AddPrintButton(this, LastRow(top));
  resize(860, 520);
}

TSubstationRunOptions::~TSubstationRunOptions() = default;

// Searches all descendants by exact, case-sensitive object name ("Shuntmw" but "shuntmvr") and
// gives null for an unknown one.
QLineEdit* TSubstationRunOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

void TSubstationRunOptions::LoadFromSubstation(int number, const QLineEdit* keep) {
  const TSubstationRunEntries e = LoadSubstationRunEntries(ps_, number, loaded_);
  // A number that cannot be shown leaves shown_, the boxes and the grids as they are.
  if (!e.Shown) return;
  // The test for empty grids covers the first load: shown_ starts at 0, so a substation numbered 0
  // would otherwise count as already shown and get no grids.
  const bool changed = number != shown_ || grids_.Empty();
  shown_ = number;
  // Texts without an edit of that name are skipped, and so is the box in keep, so that a find does
  // not overwrite what the user typed there.
  for (const auto& [control, text] : e.Texts)
    if (QLineEdit* edit = Edit(control.c_str()); edit && edit != keep) edit->setText(ToQ(text));
  TSubstation* sub = SubstationByNumber(ps_, number);
  const bool writes = DialogWritesCase(ps_);
  // Only these five entries follow the case's write permission; the value boxes were made
  // read-only for good.
  for (QLineEdit* edit : {boxes_.Name, boxes_.ID, Edit("txtLatitude"), Edit("txtLongitude"), Edit("txtDatum")})
    edit->setReadOnly(!writes);
  save_->setVisible(writes);
  tail_.Custom->LoadFromObject(sub);
  tail_.Custom->setEnabled(writes);
  primaryLabel_->setText(ObjectLabelText(sub));
  // BindGrids reads shown_, so it must come after the assignment above.
  if (changed) BindGrids();
  // Only the visible page is refreshed here; the other grid pages refresh when they are shown.
  grids_.Refresh(pages_->currentWidget());
}

void TSubstationRunOptions::BindGrids() {
  TSubstation* sub = SubstationByNumber(ps_, shown_);
  // The tie lines are built before the grids are made, so the tie line grid starts from the
  // current list.
  if (sub) sub->BuildTieLines(true);
  grids_.Bind([this, sub] {
    std::vector<std::unique_ptr<TKyStringGrid>> grids;
    grids.push_back(std::make_unique<TKyBusGroupBusStringGrid>(&ps_, sub));
    grids.push_back(std::make_unique<TKyBusGroupGenStringGrid>(&ps_, sub));
    grids.push_back(std::make_unique<TKyBusGroupLoadStringGrid>(&ps_, sub));
    grids.push_back(std::make_unique<TKyBusGroupSSStringGrid>(&ps_, sub));
    grids.push_back(std::make_unique<TKySubTieLineStringGrid>(&ps_, sub));
    // The help contexts cover the first four grids; the tie line grid at index 4 keeps its own.
    for (std::size_t i = 0; i < std::size(kGridHelp); ++i) grids[i]->HelpContext = kGridHelp[i];
    return grids;
  });
}

void TSubstationRunOptions::SpinUp() {
  ShowOrBeep(StepSubstation(ps_, shown_, 1), [this](int number) { LoadFromSubstation(number); });
}

void TSubstationRunOptions::SpinDown() {
  ShowOrBeep(StepSubstation(ps_, shown_, -1), [this](int number) { LoadFromSubstation(number); });
}

void TSubstationRunOptions::FindClick(TSubstationKey key) {
  QLineEdit* box = key == TSubstationKey::Number ? boxes_.Number : key == TSubstationKey::Name ? boxes_.Name : boxes_.ID;
  // The searched box is passed on as the one to keep, while the other two change to the substation
  // found.
  if (const std::optional<int> found = FindSubstationByText(ps_, key, EditText(box))) LoadFromSubstation(*found, box);
}

void TSubstationRunOptions::QuickFlowsClick() {
  // The hook may be unset, and then the button does nothing.
  const auto& show = KyCaseGridHooks().ShowBusInQuickList;
  if (!show) return;
  for (TBus* bus : SubstationBuses(ps_, shown_)) show(ps_, *bus);
}

void TSubstationRunOptions::LabelsClick() {
  RunLabelManager(this, SubstationByNumber(ps_, shown_), *primaryLabel_);
}

bool TSubstationRunOptions::SaveClick() {
  // Returns true only when everything was written, which OKClick relies on to decide whether to
  // close. For refused custom fields the message and the page switch have already happened inside
  // the call.
  switch (SaveSubstationEntries(ps_, shown_, *this, *pages_, tail_, loaded_, *port_)) {
    case TSubstationSave::CustomRefused: return false;
    case TSubstationSave::NameRefused:
      // A blank name is not taken: the box shows the stored one again.
      if (const TSubstation* sub = SubstationByNumber(ps_, shown_)) boxes_.Name->setText(ToQ(sub->GetName()));
      boxes_.Name->setFocus();
      return false;
    case TSubstationSave::Saved: break;
  }
  // Loading again shows the values as stored and renews loaded_, so the next save compares with
  // them and not with the texts from before this save.
  LoadFromSubstation(shown_);
  return true;
}

void TSubstationRunOptions::OKClick() {
  if (SaveClick()) accept();
}

}  // namespace ky
