/*
 * Qt forms for editing injection groups: one edits a group's name, points and custom fields and
 * shows its statistics, a second adds and removes participation points, and a third zeroes the
 * factors of offline units. The forms mostly hold widgets; an editor object, a points grid and
 * free functions do the work. In the main form the edits end in ShowState, which redraws the
 * widgets from the editor. The adding form changes the group it was given at once, by reference,
 * so its caller must refresh afterwards. RegisterInjectionGroupDialogs ties the forms to the grid
 * hooks and has to run before those hooks can open them.
 */
#include "dialogs/injection/forms/InjectionGroupDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "case/forms/SelectObjectsDialog.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/injection/forms/AutoInsertGroupsDialog.h"
#include "dialogs/injection/forms/InjectionGroupForms.h"
#include "dialogs/injection/InjectionGroupEditor.h"
#include "dialogs/injection/InjectionGroupRecordsGrid.h"
#include "dialogs/injection/PartPointGrid.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridPS.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/InjectionGroup.h"
#include "objects/GridLayoutContainer.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

QLineEdit* StatEdit(QWidget* parent, const char* name) {
  QLineEdit* edit = NamedEdit(parent, name, true);
  edit->setMaximumWidth(70);
  return edit;
}

// The notices object may be null; then nothing is refreshed and the edit itself still stands.
void NotifyGridForms() {
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

}  // namespace

// ---- Injection Groups ----

TfrmPPoints::TfrmPPoints(QWidget* owner, TPowerSystem& ps, IInjectionGroupPort& port, TInjectionGroup* group,
                         const std::vector<TKyObject*>& elements)
    : TKyMultipleStringGridContainerForm(owner), ps_(ps), port_(port) {
  setWindowTitle(QStringLiteral("Injection Groups"));
  setProperty("helpContext", 905);
  // The editor is made first because the grid is built on its working copy. The grid only points
  // at that copy, so ShowState hands it over again after each change and the closing paths detach
  // it.
  editor_ = std::make_unique<TInjectionGroupEditor>(ps, port, group, elements);
  grid_ = KyMakeGrid<TKyPPointGrid>(&ps, editor_->WorkingCopy(), 75, nullptr);
  // Answers true however the form was closed, because points are added while it is open and not
  // when it closes.
  grid_->OnInsert = [this](TInjectionGroup& g) {
    TfrmAddPPoints add(this, ps_, port_, g);
    RunModalDialog(add);
    return true;
  };
  // ShowState calls SetGroup on this same grid, so the grid is given its group again from inside
  // its own notification.
  grid_->OnPointsChanged = [this] {
    editor_->PointsChanged();
    ShowState();
  };

  auto* layout = new QVBoxLayout(Content());
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Name"), this));
  comboName = new QComboBox(this);
  comboName->setObjectName(QStringLiteral("comboName"));
  comboName->setMinimumWidth(220);
  top->addWidget(comboName, 1);
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  auto* up = new QToolButton(this);
  up->setArrowType(Qt::UpArrow);
  up->setObjectName(QStringLiteral("SpinUp"));
  auto* down = new QToolButton(this);
  down->setArrowType(Qt::DownArrow);
  down->setObjectName(QStringLiteral("SpinDown"));
  for (QToolButton* b : {up, down}) b->setFixedSize(18, 12);
  spin->addWidget(up);
  spin->addWidget(down);
  top->addLayout(spin);
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  btnDefineNew = button("btnDefineNew", QStringLiteral("New ..."));
  btnDelete = button("btnDelete", QStringLiteral("Delete"));
  btnSave = button("btnSave", QStringLiteral("Save"));
  btnRename = button("btnRename", QStringLiteral("Rename"));
  for (QPushButton* b : {btnDefineNew, btnDelete, btnSave, btnRename}) top->addWidget(b);
  layout->addLayout(top);

  auto* stats = new QGroupBox(this);
  stats->setObjectName(QStringLiteral("panStats"));
  auto* statsLayout = new QGridLayout(stats);
  txtNumGens = StatEdit(stats, "txtNumGens");
  txtNumLoads = StatEdit(stats, "txtNumLoads");
  txtNumSShunts = StatEdit(stats, "txtNumSShunts");
  txtTotalGenPF = StatEdit(stats, "txtTotalGenPF");
  txtTotalLoadPF = StatEdit(stats, "txtTotalLoadPF");
  txtTotalLoadMvarPF = StatEdit(stats, "txtTotalLoadMvarPF");
  txtTotalSShuntMvarPF = StatEdit(stats, "txtTotalSShuntMvarPF");
  // Laid out row by row, three label and box pairs to a row. Index 4, "% MW Load Part.", lands in
  // row 4 / 3 = 1 with its label in column (4 % 3) * 2 = 2 and its box in column 3; index 6 stands
  // alone in row 2. The loop's 7 must follow the length of this list.
  const std::pair<QString, QLineEdit*> cells[] = {
      {QStringLiteral("# Gens"), txtNumGens},           {QStringLiteral("% MW Gen Part."), txtTotalGenPF},
      {QStringLiteral("% MVR Load Part."), txtTotalLoadMvarPF}, {QStringLiteral("# Loads"), txtNumLoads},
      {QStringLiteral("% MW Load Part."), txtTotalLoadPF}, {QStringLiteral("% MVR Shunt Part."), txtTotalSShuntMvarPF},
      {QStringLiteral("# Shunts"), txtNumSShunts}};
  for (int i = 0; i < 7; ++i) {
    statsLayout->addWidget(new QLabel(cells[i].first, stats), i / 3, (i % 3) * 2);
    statsLayout->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
  }
  layout->addWidget(stats);

  auto* tabs = new QTabWidget(this);
  auto* pointsPage = new QWidget(tabs);
  auto* pointsLayout = new QVBoxLayout(pointsPage);
  auto* insertRow = new QHBoxLayout;
  btnInsert = button("btnInsert", QStringLiteral("Insert Points"));
  insertRow->addWidget(btnInsert);
  insertRow->addWidget(new QLabel(QStringLiteral("(or right-click to insert or delete points)"), pointsPage));
  insertRow->addStretch(1);
  pointsLayout->addLayout(insertRow);
  // The bars dock on the grid's panel.
  auto* pointsPanel = new QWidget(pointsPage);
  pointsPanel->setObjectName(QStringLiteral("panPoints"));
  auto* view = new TKyStringGridView(*grid_, pointsPanel);
  // Kept so that the destructor can delete the view ahead of the grid.
  gridView_ = view;
  SetToolbarDockParent(pointsPanel, view);
  AddGridView(view);
  pointsLayout->addWidget(pointsPanel, 1);
  tabs->addTab(pointsPage, QStringLiteral("Participation Points"));
  tabs_ = tabs;
  custom_ = AddCustomPage(*tabs, TInjectionGroup::StaticClass());
  // The custom fields bypass the working copy: ShowState loads the page from the stored group, and
  // this callback writes the page to the group the editor has just stored.
  editor_->OnStored = [this](TInjectionGroup& stored) { StoreCustomPage(*custom_, &stored); };
  layout->addWidget(tabs, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  btnOK = button("btnOK", QStringLiteral("OK"));
  btnCancel = button("btnCancel", QStringLiteral("Cancel"));
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  layout->addLayout(bottom);
  resize(640, 460);

  // In the base-case and difference views nothing is stored: no Save, New, Rename, Delete.
  const bool writes = DialogWritesCase(ps);
  // Insert Points is hidden with them, while the name list, the spin buttons, OK and Cancel stay
  // usable.
  for (QPushButton* b : {btnSave, btnDefineNew, btnRename, btnDelete, btnInsert}) b->setVisible(writes);

  // The activated signal comes from the user's choice and not from setCurrentIndex, so filling_ is
  // a second guard against ShowState being entered again while it fills the box.
  connect(comboName, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (filling_) return;
    editor_->ChooseEntry(index);
    ShowState();
  });
  // Up passes -1, toward the start of the list, and Down passes 1; this form does no range check
  // at either end and leaves that to the editor.
  connect(up, &QToolButton::clicked, this, [this] {
    editor_->Step(-1);
    ShowState();
  });
  connect(down, &QToolButton::clicked, this, [this] {
    editor_->Step(1);
    ShowState();
  });
  connect(btnDefineNew, &QPushButton::clicked, this, [this] { NewGroup(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { RenameGroup(); });
  connect(btnSave, &QPushButton::clicked, this, [this] {
    // The custom page is checked before anything is stored, since storing also writes that page
    // through OnStored. A refusal leaves the case as it was and the dialog open.
    if (!CustomAccepted()) return;
    editor_->Save();
    NotifyGridForms();
    ShowState();
  });
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    // Other grids are told only when a group was really deleted, but this form is redrawn either
    // way.
    if (editor_->Delete()) NotifyGridForms();
    ShowState();
  });
  connect(btnInsert, &QPushButton::clicked, this, [this] { InsertPoints(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // The same check as for Save: refused custom values keep the dialog open with the edits in
    // place.
    if (!CustomAccepted()) return;
    editor_->Ok();
    grid_->SetGroup(nullptr);
    NotifyGridForms();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    // The grid lets go of the working copy before the editor cancels, so it cannot be left
    // pointing at a copy the editor drops.
    grid_->SetGroup(nullptr);
    editor_->Cancel();
    reject();
  });
  ShowState();
}

// The view is a child widget, which Qt would delete in the base class destructor, after the
// members and so after grid_ are gone. Deleting it by hand here reverses that order.
TfrmPPoints::~TfrmPPoints() {
  // The view goes before the grid it shows.
  delete gridView_;
  // Closing the window without OK or Cancel skips their detaching, so it is done here too. After
  // this the order in which the grid and the editor are destroyed no longer matters to the grid.
  grid_->SetGroup(nullptr);
}

// Pulls the whole display from the editor, so a handler changes the editor first and then calls
// this. It is also what makes a failed or refused action show the true state again.
void TfrmPPoints::ShowState() {
  filling_ = true;
  comboName->clear();
  for (const std::string& name : editor_->Names()) comboName->addItem(ToQ(name));
  comboName->setCurrentIndex(editor_->Selected());
  filling_ = false;
  const TGroupStatistics s = editor_->Statistics();
  txtNumGens->setText(ToQ(s.Gens));
  txtNumLoads->setText(ToQ(s.Loads));
  txtNumSShunts->setText(ToQ(s.Shunts));
  txtTotalGenPF->setText(ToQ(s.GenPercent));
  txtTotalLoadPF->setText(ToQ(s.LoadPercent));
  txtTotalLoadMvarPF->setText(ToQ(s.LoadMvarPercent));
  txtTotalSShuntMvarPF->setText(ToQ(s.ShuntMvarPercent));
  grid_->SetGroup(editor_->WorkingCopy());
  // There may be no working copy at all. The stored group is found by the copy's name, so a copy
  // whose name is not in the case gives null, and the custom page is then loaded from null.
  const TInjectionGroup* copy = editor_->WorkingCopy();
  const TInjectionGroup* stored = copy ? ps_.FindInjectionGroupByName(copy->GetName()) : nullptr;
  // The name is compared along with the pointer, because a new group can be allocated at the
  // address of a deleted one, and a rename may keep the pointer while the name changes.
  const std::string name = stored ? stored->GetName() : std::string();
  // Loaded again only when another group is shown: edits on the tab outlive a point insert.
  if (stored != customGroup_ || name != customName_) {
    custom_->LoadFromObject(stored);
    customGroup_ = stored;
    customName_ = name;
  }
  // Without a group, or in a view that stores nothing, the page is shown but locked.
  custom_->setEnabled(DialogWritesCase(ps_) && copy);
}

// Answers true when there is nothing to check, that is with no group or in a view that stores
// nothing, so that OK can still close the dialog there. Otherwise the page decides, and its
// messages go out through the port.
bool TfrmPPoints::CustomAccepted() {
  if (!editor_->WorkingCopy() || !DialogWritesCase(ps_)) return true;
  return CustomPageAccepts(*custom_, *tabs_, [this](const std::u16string& m) { port_.ShowMessage(m); });
}

// A cancelled prompt changes nothing. Text that was entered goes to the editor as it is, with no
// check here for an empty or duplicate name.
void TfrmPPoints::NewGroup() {
  const auto name = KyInputQuery(u"New Injection Group", u"Enter name of new group: ", "");
  if (!name) return;
  editor_->NewGroup(*name);
  ShowState();
}

void TfrmPPoints::RenameGroup() {
  if (!editor_->WorkingCopy()) return;
  const auto name = KyInputQuery(u"Rename Injection Group",
                                 u"Enter new name for group " + UTF8ToWide(editor_->WorkingCopy()->GetName()) + u": ", "");
  if (!name) return;
  // The editor answers whether the rename took place; only then do the other grids need a refresh.
  if (editor_->Rename(*name)) NotifyGridForms();
  ShowState();
}

// The adding form changes the group directly and does not say whether it did, so the editor is
// told that the points changed in either case, and the statistics are then read again.
void TfrmPPoints::InsertPoints() {
  TInjectionGroup* group = grid_->Group();
  if (!group) return;
  TfrmAddPPoints add(this, ps_, port_, *group);
  RunModalDialog(add);
  editor_->PointsChanged();
  ShowState();
}

// ---- Add Participation Points ----

namespace {

// Pairs a radio button's caption with its rule. The rule's numeric value becomes the button's id,
// which ReadRule casts back.
struct TRuleButton {
  const char* Caption;
  TFactorRule Rule;
};

}  // namespace

// Builds four tabs whose widgets sit in arrays indexed by tab. Tabs 0 to 2 get an object chooser
// and a recalculation box; tab 3 has a list of groups instead, so code that touches choosers or
// recalculate must first test for t < 3. The group, the case and the port are held by reference
// and must outlive the form.
TfrmAddPPoints::TfrmAddPPoints(QWidget* owner, TPowerSystem& ps, IInjectionGroupPort& port, TInjectionGroup& group)
    : TRootDialogNonKyForm(owner), ps_(ps), port_(port), group_(group) {
  setWindowTitle(QStringLiteral("Add Participation Points"));
  setProperty("helpContext", 908);
  auto* layout = new QVBoxLayout(this);
  panTop = new QLabel(QString::fromStdU16String(GetBmcText("AddPPoints", "KYS_Cap_PointsForIG")) +
                          ToQ(AsciiUpperText(group.GetName())),
                      this);
  panTop->setObjectName(QStringLiteral("panTop"));
  layout->addWidget(panTop);
  auto* body = new QHBoxLayout;
  pages = new QTabWidget(this);
  // The rows run in the order of tabNames, and ReadRule casts the tab index to TPointTab, so
  // reordering the tabs means changing all these tables and that enum together.
  const std::vector<TRuleButton> tabRules[4] = {
      {{"Specify a value:", TFactorRule::Specified},
       {"Base on positive reserve", TFactorRule::PositiveReserve},
       {"Base on negative reserve", TFactorRule::NegativeReserve},
       {"Base on MW capability", TFactorRule::Capability},
       {"Use present participation factor", TFactorRule::Present},
       {"Use Custom Field:", TFactorRule::Custom}},
      {{"Specify a value:", TFactorRule::Specified}, {"Base on size", TFactorRule::Size}, {"Use Custom Field:", TFactorRule::Custom}},
      {{"Specify a value:", TFactorRule::Specified},
       {"Base on positive reserve", TFactorRule::PositiveReserve},
       {"Base on negative reserve", TFactorRule::NegativeReserve},
       {"Base on MVR capability", TFactorRule::Capability},
       {"Use Custom Field:", TFactorRule::Custom}},
      {{"Specify a value:", TFactorRule::Specified},
       {"Use present participation factors", TFactorRule::Present},
       {"Use Custom Field:", TFactorRule::Custom}}};
  // Each default must occur among the rules of its own tab, since QButtonGroup::button answers
  // null for an unknown id and the result is used unchecked below. Loads, for example, defaults to
  // Size, its second button.
  const TFactorRule defaults[4] = {TFactorRule::Present, TFactorRule::Size, TFactorRule::PositiveReserve,
                                   TFactorRule::Specified};
  const char* tabNames[4] = {"Gens", "Loads", "Shunts", "Groups"};
  const char* valueNames[4] = {"txtGenPF", "txtLoadPF", "txtSShuntPF", "txtGroupPF"};
  const TKyObjectClass* classes[3] = {&TGen::StaticClass(), &TBusLoad::StaticClass(), &TSwitchedSHunt::StaticClass()};
  for (int t = 0; t < 4; ++t) {
    auto* page = new QWidget(pages);
    auto* pageLayout = new QHBoxLayout(page);
    auto* panel = new QFrame(page);
    panel->setMinimumSize(320, 260);
    if (t < 3) {
      choosers[t] = new TfrmReturnObject(this, &ps, classes[t]);
      choosers[t]->EmbedInPanel(panel);
      choosers[t]->Initialize();
      choosers[t]->SetMultiSelect(true);
      choosers[t]->SetCallback([this](TKyObject*) { UpdateAddButton(); });
    } else {
      auto* groupLayout = new QVBoxLayout(panel);
      lisGroups = new QListWidget(panel);
      lisGroups->setObjectName(QStringLiteral("lisGroups"));
      lisGroups->setSelectionMode(QAbstractItemView::ExtendedSelection);
      // Filled once, so the offered groups stay the same for as long as the form is open.
      for (TInjectionGroup* offered : GroupsOfferedAsPoints(ps, group)) {
        auto* item = new QListWidgetItem(ToQ(offered->GetName()), lisGroups);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(offered)));
      }
      groupLayout->addWidget(lisGroups);
      connect(lisGroups, &QListWidget::itemSelectionChanged, this, [this] { UpdateAddButton(); });
    }
    pageLayout->addWidget(panel, 1);
    auto* factors = new QGroupBox(QStringLiteral("Participation Factors"), page);
    auto* factorsLayout = new QGridLayout(factors);
    rules[t] = new QButtonGroup(this);
    values[t] = NamedEdit(factors, valueNames[t]);
    customs[t] = new QComboBox(factors);
    // The index counts from 0 while the caption counts from 1: "Cust Float 3" is passed on as
    // CustomField 2.
    for (int i = 1; i <= 5; ++i) customs[t]->addItem(QStringLiteral("Cust Float %1").arg(i));
    // Loads starts with no field picked, so its CustomField reads -1 until the user chooses one.
    customs[t]->setCurrentIndex(t == 1 ? -1 : 0);
    int row = 0;
    for (const TRuleButton& r : tabRules[t]) {
      auto* radio = new QRadioButton(QString::fromLatin1(r.Caption), factors);
      // The id is the rule and not the row, because the same rule sits in different rows: Custom
      // is row 5 for Gens but row 2 for Loads.
      rules[t]->addButton(radio, static_cast<int>(r.Rule));
      factorsLayout->addWidget(radio, row, 0);
      if (r.Rule == TFactorRule::Specified) factorsLayout->addWidget(values[t], row, 1);
      if (r.Rule == TFactorRule::Custom) factorsLayout->addWidget(customs[t], row, 1);
      ++row;
    }
    rules[t]->button(static_cast<int>(defaults[t]))->setChecked(true);
    if (t < 3) {
      recalculate[t] = new QCheckBox(QStringLiteral("Recalculate factors dynamically"), factors);
      factorsLayout->addWidget(recalculate[t], row++, 0, 1, 2);
      auto* filters = new QPushButton(QStringLiteral("Edit Area/Zone Filters"), factors);
      auto* selected = new QPushButton(QStringLiteral("Set Selected Field..."), factors);
      factorsLayout->addWidget(filters, row, 0);
      factorsLayout->addWidget(selected, row++, 1);
      connect(filters, &QPushButton::clicked, this, [this] {
        if (KyCaseGridHooks().ShowAreaZoneOwnerFilters) KyCaseGridHooks().ShowAreaZoneOwnerFilters(ps_);
        // The filters are set on the case and not on this tab, so the choosers of the other tabs
        // are read again too.
        for (TfrmReturnObject* chooser : choosers) chooser->Refresh();
        UpdateAddButton();
      });
      connect(selected, &QPushButton::clicked, this, [this] {
        TfrmSelectObjects select(this, ps_);
        RunModalDialog(select);
      });
    } else {
      chkIncludeGroupPoints = new QCheckBox(QStringLiteral("Include Individual Group Points"), factors);
      chkIncludeGroupPoints->setObjectName(QStringLiteral("chkIncludeGroupPoints"));
      factorsLayout->addWidget(chkIncludeGroupPoints, row++, 0, 1, 2);
    }
    // The stretch goes to the first empty row and keeps the controls together at the top. For
    // Loads the rules take rows 0 to 2, the check box 3 and the two buttons 4, so row 5 stretches.
    factorsLayout->setRowStretch(row, 1);
    pageLayout->addWidget(factors);
    pages->addTab(page, QString::fromLatin1(tabNames[t]));
    const int tab = t;
    // Matches the controls of one tab to its checked rule. Choosing a specified value or a custom
    // field clears and locks the recalculation box; going back to, say, a reserve rule unlocks it
    // but leaves it unticked.
    auto ruleChanged = [this, tab] {
      const int id = rules[tab]->checkedId();
      const bool specified = id == static_cast<int>(TFactorRule::Specified);
      const bool custom = id == static_cast<int>(TFactorRule::Custom);
      values[tab]->setEnabled(specified);
      // The check box exists only once tab 3 is being built; the test for tab < 3 comes first so
      // that earlier tabs never touch it.
      customs[tab]->setEnabled(custom && (tab < 3 || chkIncludeGroupPoints->isChecked()));
      if (tab < 3) {
        if (specified || custom) recalculate[tab]->setChecked(false);
        recalculate[tab]->setEnabled(!specified && !custom);
      }
      UpdateAddButton();
    };
    connect(rules[t], &QButtonGroup::idClicked, this, ruleChanged);
    connect(values[t], &QLineEdit::textEdited, this, [this] { UpdateAddButton(); });
    // idClicked is sent for the user's clicks and not for setChecked, so the state that goes with
    // the default rule has to be applied by hand.
    ruleChanged();
  }
  // Present and Custom are open to the Groups tab only while individual group points are included.
  // Unticking the box while either is chosen falls back to a specified value.
  connect(chkIncludeGroupPoints, &QCheckBox::toggled, this, [this](bool on) {
    for (TFactorRule r : {TFactorRule::Present, TFactorRule::Custom}) rules[3]->button(static_cast<int>(r))->setEnabled(on);
    customs[3]->setEnabled(on && rules[3]->checkedId() == static_cast<int>(TFactorRule::Custom));
    if (!on) {
      rules[3]->button(static_cast<int>(TFactorRule::Specified))->setChecked(true);
      // Checking the radio from code does not run ruleChanged, so the value box must be enabled
      // here.
      values[3]->setEnabled(true);
    }
    UpdateAddButton();
  });
  // A new check box is already unticked, and setChecked(false) alone would send no signal.
  // Switching it on and off again runs the handler once with false, which locks Present and
  // Custom.
  chkIncludeGroupPoints->setChecked(true);
  chkIncludeGroupPoints->setChecked(false);
  body->addWidget(pages, 1);

  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  btnAdd = new QPushButton(QStringLiteral("Add ->"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnRemove = new QPushButton(QStringLiteral("<- Remove"), this);
  btnRemove->setObjectName(QStringLiteral("btnRemove"));
  btnRemove->setEnabled(false);
  middle->addWidget(btnAdd);
  middle->addWidget(btnRemove);
  middle->addStretch(1);
  body->addLayout(middle);

  auto* right = new QVBoxLayout;
  lisExistingPoints = new QListWidget(this);
  lisExistingPoints->setObjectName(QStringLiteral("lisExistingPoints"));
  lisExistingPoints->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lisExistingPoints->setFont(QFont(QStringLiteral("Monospace"), 9));
  lisExistingPoints->setMinimumWidth(300);
  right->addWidget(lisExistingPoints, 1);
  auto* sortRow = new QHBoxLayout;
  auto* byName = new QRadioButton(QStringLiteral("Sort by Name"), this);
  rbSortByNumber = new QRadioButton(QStringLiteral("Sort by Number"), this);
  byName->setChecked(true);
  sortRow->addWidget(byName);
  sortRow->addWidget(rbSortByNumber);
  right->addLayout(sortRow);
  body->addLayout(right);
  layout->addLayout(body, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  bottom->addWidget(ok);
  layout->addLayout(bottom);

  connect(pages, &QTabWidget::currentChanged, this, [this] { UpdateAddButton(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddChosen(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  // The two sort buttons share a parent and exclude each other, so this one toggles whichever of
  // them is picked and a single connection is enough.
  connect(rbSortByNumber, &QRadioButton::toggled, this, [this] { FillExistingPoints(); });
  connect(lisExistingPoints, &QListWidget::itemSelectionChanged, this,
          [this] { btnRemove->setEnabled(!lisExistingPoints->selectedItems().isEmpty()); });
  // There is no Cancel button because additions and removals have already been made in the group.
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  FillExistingPoints();
  // Until btnAdd existed the earlier calls returned at once, so its first real state is set here.
  UpdateAddButton();
  resize(980, 440);
}

// Only the visible tab counts; selections left on the other tabs are neither added nor cleared.
std::vector<TKyObject*> TfrmAddPPoints::Chosen() const {
  const int t = pages->currentIndex();
  if (t < 3) return choosers[t]->GetSelectedObjects();
  std::vector<TKyObject*> chosen;
  for (int i = 0; i < lisGroups->count(); ++i)
    if (lisGroups->item(i)->isSelected())
      chosen.push_back(static_cast<TKyObject*>(lisGroups->item(i)->data(Qt::UserRole).value<void*>()));
  return chosen;
}

namespace {

// Reads the visible tab into a rule. The value stays text and is not parsed here. The group points
// flag is read on whichever tab is showing, so it can be true for Gens as well.
TAddPointsRule ReadRule(const TfrmAddPPoints& form) {
  const int t = form.pages->currentIndex();
  TAddPointsRule rule;
  rule.Tab = static_cast<TPointTab>(t);
  rule.Rule = static_cast<TFactorRule>(form.rules[t]->checkedId());
  rule.Value = EditText(form.values[t]);
  rule.CustomField = form.customs[t]->currentIndex();
  rule.Recalculate = t < 3 && form.recalculate[t]->isChecked();
  rule.IncludeGroupPoints = form.chkIncludeGroupPoints->isChecked();
  return rule;
}

}  // namespace

void TfrmAddPPoints::UpdateAddButton() {
  // The constructor reaches this through ruleChanged while later tabs and their widgets are still
  // missing. The test relies on btnAdd being null until the tabs are complete.
  if (!btnAdd) return;
  const int t = pages->currentIndex();
  const bool hasChoice = t < 3 ? choosers[t]->HasSelection() : !lisGroups->selectedItems().isEmpty();
  btnAdd->setEnabled(AddPointsEnabled(ReadRule(*this), hasChoice));
}

void TfrmAddPPoints::AddChosen() {
  // The list is rebuilt only when the call reports success; the form stays open for further
  // additions.
  if (AddParticipationPoints(group_, Chosen(), ReadRule(*this), port_)) FillExistingPoints();
}

// Each line carries a raw pointer to its point, good only while that point stays in the group.
// That is why the list is rebuilt after every successful addition and after every removal.
void TfrmAddPPoints::FillExistingPoints() {
  lisExistingPoints->clear();
  for (const TPresentPoint& line : PresentPoints(group_, rbSortByNumber->isChecked())) {
    auto* item = new QListWidgetItem(ToQ(line.Text), lisExistingPoints);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(line.Point)));
  }
  // The rebuilt list has no selection, so there is nothing to remove.
  btnRemove->setEnabled(false);
}

// The pointers are gathered before anything is removed, so the loop never reads a line whose point
// is already gone.
void TfrmAddPPoints::RemoveSelected() {
  std::vector<TPartPoint*> points;
  for (int i = 0; i < lisExistingPoints->count(); ++i)
    if (lisExistingPoints->item(i)->isSelected())
      points.push_back(static_cast<TPartPoint*>(lisExistingPoints->item(i)->data(Qt::UserRole).value<void*>()));
  RemoveParticipationPoints(group_, points, port_);
  FillExistingPoints();
}

// ---- Injection Group Maintenance ----

TfrmInjectionGroupMaintenance::TfrmInjectionGroupMaintenance(QWidget* owner, TPowerSystem& ps,
                                                             IInjectionGroupPort& port, TInjectionGroup* group)
    : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Injection Group Maintenance"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  btnZeroOffline = new QPushButton(QStringLiteral("OK"), this);
  btnZeroOffline->setObjectName(QStringLiteral("btnZeroOffline"));
  row->addWidget(btnZeroOffline, 0, Qt::AlignTop);
  auto* text = new QLabel(QStringLiteral("Press this button if you want to set the participation factors of points "
                                         "associated with generating units that are currently offline to 0."),
                          this);
  text->setWordWrap(true);
  text->setMinimumWidth(320);
  row->addWidget(text, 1);
  layout->addLayout(row);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  btnClose = new QPushButton(QStringLiteral("&Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  bottom->addWidget(btnClose);
  layout->addLayout(bottom);
  // The button does its work and leaves the form open. The case and the port are captured by
  // reference and must outlive the form, while the group pointer is passed on as it came, null
  // included.
  connect(btnZeroOffline, &QPushButton::clicked, this,
          [&ps, &port, group] { ZeroOfflineGenFactors(ps, group, port); });
  connect(btnClose, &QPushButton::clicked, this, [this] { accept(); });
}

// ---- Registration ----

void RegisterInjectionGroupDialogs() {
  // A second run would wrap the ShowDialog handler around itself once more, so later calls return
  // at once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterInjectionGroupForms();
  // The handler already installed is copied into the lambda before the hook is overwritten, which
  // forms a chain. Requests for other dialogs, or without a case, go to that older handler, and
  // with none installed the answer is Cancel.
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == case_dialog::InjectionGroups && request.Case) {
      // Static because the dialog keeps only a reference to the port.
      static TMessageSinkInjectionGroupPort port;
      // The cast gives null for a missing record or one of another class, so the dialog must cope
      // with opening on no particular group.
      TfrmPPoints dialog(QApplication::activeWindow(), *request.Case, port,
                         dynamic_cast<TInjectionGroup*>(request.Record), request.Records);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
  // The records grid's commands.
  KyInjectionGroupGridHooks().AutoInsert = [](TPowerSystem& ps) {
    static TMessageSinkDialogPort port;
    // The count becomes a yes or no: 3 groups made answers true, 0 answers false.
    return RunAutoInsertInjectionGroups(QApplication::activeWindow(), ps, port) > 0;
  };
  KyInjectionGroupGridHooks().Maintenance = [](TPowerSystem& ps, TInjectionGroup* group) {
    static TMessageSinkInjectionGroupPort port;
    TfrmInjectionGroupMaintenance dialog(QApplication::activeWindow(), ps, port, group);
    RunModalDialog(dialog);
    // True says that the dialog was shown, not that any factor was changed.
    return true;
  };
}

}  // namespace ky
