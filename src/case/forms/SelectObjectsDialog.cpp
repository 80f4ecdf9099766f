// The network cut dialog (see SelectObjectsDialog.h).
#include "case/forms/SelectObjectsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridPS.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/interfaces/Interface.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Collects a network cut and a start bus, then writes one yes/no field on the objects at the start
// bus's side of the cut. The constructor builds both pages and wires the controls. Picked objects
// pass from the chooser on the current tab into cut_, which is the real list; the visible list is
// rebuilt from it after an addition, a deletion or a change of sort order. The OK button runs
// SetFields, which checks the input, gathers the options from the controls and hands the work to
// SetSelectedInsideCut or SetBusFieldInsideCut, depending on the mode given at construction.
constexpr const char* kSelectObjectsDialogUnit = "SelectForm";
// These texts are also keys: enableKV and SetFields compare the row text with the same literals.
// SetFields takes a name it doesn't list as DCLine, so a new type needs its own branch there.
const char* const kTypeNames[] = {"Bus", "Branch", "Gen", "Load", "Shunt", "DCLine"};

// A cut entry's identifier: name first (style 2) or number first (style 3), so that the
// sorted list runs by name or by number.
QString Identifier(const TKyObject* object, bool byNumber) {
  return QString::fromStdString(object->GetDescription(byNumber ? 3 : 2, true));
}

// The range has to be set before the value: a new QDoubleSpinBox stops at 99.99, so a start value
// of 9999 would be cut down to that.
QDoubleSpinBox* KVBox(QWidget* parent, double value) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(-99999, 99999);
  box->setValue(value);
  return box;
}

}  // namespace

// The mode picks the captions, the radio button texts and whether the type list shows, and it is
// kept in mode_ for SetFields. The widgets are made first and most signals connected near the end,
// because the handlers use members from both pages.
TfrmSelectObjects::TfrmSelectObjects(QWidget* owner, TPowerSystem& ownerCase, TCutField mode)
    : TRootDialogForm(owner), case_(ownerCase), mode_(mode) {
  setWindowTitle(mode == TCutField::Selected        ? "Set Selected Field Inside a Network Cut"
                 : mode == TCutField::Equivalencing ? "Set Equivalencing Field for Each Bus Inside a Network Cut"
                                                    : "Set Scale Field for Each Bus Inside a Network Cut");
  setModal(true);
  pages_ = new QTabWidget(this);

  // Page 1: the cut, picked from the case's choosers, and the start bus.
  auto* cutPage = new QWidget(pages_);
  auto* cutPageLayout = new QVBoxLayout(cutPage);
  auto* cutRow = new QHBoxLayout;
  cutTabs_ = new QTabWidget(cutPage);
  // The order here fixes the meaning of the tab index: classes, tabNames, cutChoosers_ and the
  // tabs of cutTabs_ run in parallel, and UpdateAddButton and AddChosenCut use the current tab's
  // index to find the chooser.
  const TKyObjectClass* classes[3] = {&TTRLine::StaticClass(), &TInterface::StaticClass(), &TDCLine::StaticClass()};
  const char* tabNames[3] = {"Branches", "Interfaces", "DC Lines"};
  for (int t = 0; t < 3; ++t) {
    auto* panel = new QFrame(cutTabs_);
    panel->setMinimumSize(380, 320);
    cutChoosers_[t] = new TfrmReturnObject(this, &case_, classes[t]);
    cutChoosers_[t]->EmbedInPanel(panel);
    // Several at once, each branch in one list (no near and far bus lists).
    cutChoosers_[t]->SetMultiSelect(true);
    cutChoosers_[t]->Initialize();
    // Set after Initialize, so that Initialize can't reach UpdateAddButton through it. That method
    // uses add_, which is created only after this loop.
    cutChoosers_[t]->SetCallback([this](TKyObject*) { UpdateAddButton(); });
    cutTabs_->addTab(panel, tabNames[t]);
  }
  cutRow->addWidget(cutTabs_, 3);
  add_ = new QPushButton("Add >>", cutPage);
  auto* addColumn = new QVBoxLayout;
  addColumn->addStretch(1);
  addColumn->addWidget(add_);
  addColumn->addStretch(1);
  cutRow->addLayout(addColumn);
  auto* listBox = new QGroupBox("Network Cut", cutPage);
  auto* listLayout = new QVBoxLayout(listBox);
  cutList_ = new QListWidget(listBox);
  cutList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // With sorting on, a row's position says nothing about its place in cut_, so RefillCutList
  // stores the index in each item.
  cutList_->setSortingEnabled(true);
  listLayout->addWidget(cutList_, 1);
  sortBy_ = new QButtonGroup(listBox);
  auto* byName = new QRadioButton("Sort by Name", listBox);
  auto* byNumber = new QRadioButton("Sort by Number", listBox);
  // The ids matter: RefillCutList reads id 1 as by number and anything else as by name.
  sortBy_->addButton(byName, 0);
  sortBy_->addButton(byNumber, 1);
  byName->setChecked(true);
  auto* sortRow = new QHBoxLayout;
  sortRow->addWidget(byName);
  sortRow->addWidget(byNumber);
  listLayout->addLayout(sortRow);
  delete_ = new QPushButton("Delete selected points", listBox);
  delete_->setEnabled(false);
  listLayout->addWidget(delete_);
  cutRow->addWidget(listBox, 2);
  cutPageLayout->addLayout(cutRow, 3);
  tiers_ = new QSpinBox(cutPage);
  tiers_->setRange(0, 10);
  tiers_->setMinimumWidth(60);
  energized_ = new QCheckBox("Require paths to be energized", cutPage);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new QLabel("Include how many tiers of neighbors?", cutPage));
  searchRow->addWidget(tiers_);
  searchRow->addSpacing(16);
  searchRow->addWidget(energized_);
  searchRow->addStretch(1);
  cutPageLayout->addLayout(searchRow);
  auto* startBox = new QGroupBox("Select objects on this side of the cut", cutPage);
  auto* startPanel = new QFrame(startBox);
  startPanel->setMinimumSize(380, 170);
  auto* startLayout = new QVBoxLayout(startBox);
  startLayout->addWidget(startPanel);
  // Unlike the cut choosers, this one isn't switched to multiple selection; SetFields reads a
  // single bus from it.
  startBus_ = new TfrmReturnObject(this, &case_, &TBus::StaticClass());
  startBus_->EmbedInPanel(startPanel);
  startBus_->Initialize();
  startBus_->HideFilterSearchAndNumberPanels();
  cutPageLayout->addWidget(startBox, 2);
  pages_->addTab(cutPage, "Define Network Cut");

  // Page 2: what to set.
  auto* setPage = new QWidget(pages_);
  auto* setLayout = new QHBoxLayout(setPage);
  auto* typesBox = new QGroupBox("Types of Objects to Select", setPage);
  auto* typesLayout = new QVBoxLayout(typesBox);
  types_ = new QListWidget(typesBox);
  for (const char* name : kTypeNames) {
    auto* item = new QListWidgetItem(name, types_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Sorting gives Branch, Bus, DCLine, Gen, Load, Shunt, which differs from the order of
  // kTypeNames. Rows must therefore be told apart by text, not by index.
  types_->sortItems();
  typesLayout->addWidget(types_);
  auto* checkRow = new QHBoxLayout;
  auto* checkAll = new QPushButton("Check All", typesBox);
  auto* uncheckAll = new QPushButton("Uncheck All", typesBox);
  checkRow->addWidget(checkAll);
  checkRow->addWidget(uncheckAll);
  typesLayout->addLayout(checkRow);
  // In the other two modes the list is hidden but still exists with its boxes unticked, so the
  // code that loops over types_ needs no special case.
  typesBox->setVisible(mode == TCutField::Selected);
  setLayout->addWidget(typesBox);
  auto* howBox = new QGroupBox(mode == TCutField::Selected        ? "How to set Selected Field"
                               : mode == TCutField::Equivalencing ? "How to set Equivalencing Field"
                                                                  : "How to set Scale Field",
                               setPage);
  auto* howLayout = new QVBoxLayout(howBox);
  howToSet_ = new QButtonGroup(howBox);
  const bool equiv = mode == TCutField::Equivalencing;
  auto* yes = new QRadioButton(equiv ? "External" : "Yes", howBox);
  auto* no = new QRadioButton(equiv ? "Study" : "No", howBox);
  // Id 1 becomes the value true in SetFields and id 0 becomes false, so in equivalencing mode
  // External writes true and Study writes false.
  howToSet_->addButton(yes, 1);
  howToSet_->addButton(no, 0);
  yes->setChecked(true);
  howLayout->addWidget(yes);
  howLayout->addWidget(no);
  auto* optionsColumn = new QVBoxLayout;
  optionsColumn->addWidget(howBox);
  auto* filtersBox = new QGroupBox("Filters", setPage);
  auto* kvForm = new QFormLayout(filtersBox);
  useFilters_ = new QCheckBox("Use Area/Zone Filters", filtersBox);
  auto* editFilters = new QPushButton("Edit Area/Zone Filters", filtersBox);
  filterKV_ = new QCheckBox("Filter by KV:", filtersBox);
  minKV_ = KVBox(filtersBox, 0);
  maxKV_ = KVBox(filtersBox, 9999);
  lowerMinKV_ = KVBox(filtersBox, 0);
  lowerMaxKV_ = KVBox(filtersBox, 9999);
  kvForm->addRow(useFilters_, editFilters);
  kvForm->addRow(filterKV_);
  kvForm->addRow("Min", minKV_);
  kvForm->addRow("Max", maxKV_);
  kvForm->addRow("Lower Min", lowerMinKV_);
  kvForm->addRow("Lower Max", lowerMaxKV_);
  optionsColumn->addWidget(filtersBox);
  optionsColumn->addStretch(1);
  setLayout->addLayout(optionsColumn);
  pages_->addTab(setPage, mode == TCutField::Selected        ? "Set Selected Field"
                          : mode == TCutField::Equivalencing ? "Set Equivalencing Field"
                                                             : "Set Scale Field");
  // Min and Max follow the filter box alone; the Lower pair also needs Branch or DCLine ticked.
  // With the filter on and only Gen ticked, Min and Max are open while Lower Min and Lower Max
  // stay grey.
  const auto enableKV = [this] {
    const bool on = filterKV_->isChecked();
    bool branchTypes = false;
    for (int i = 0; i < types_->count(); ++i)
      if ((types_->item(i)->text() == "Branch" || types_->item(i)->text() == "DCLine") &&
          types_->item(i)->checkState() == Qt::Checked)
        branchTypes = true;
    minKV_->setEnabled(on);
    maxKV_->setEnabled(on);
    lowerMinKV_->setEnabled(on && branchTypes);
    lowerMaxKV_->setEnabled(on && branchTypes);
  };
  // Called once by hand because the signals are connected only below; it greys all four limits at
  // the start, as the filter box begins unticked.
  enableKV();
  connect(filterKV_, &QCheckBox::toggled, this, enableKV);
  // setCheckState raises itemChanged too, so Check All and Uncheck All update the limits without a
  // call of their own.
  connect(types_, &QListWidget::itemChanged, this, enableKV);
  connect(checkAll, &QPushButton::clicked, this, [this] { CheckAllTypes(true); });
  connect(uncheckAll, &QPushButton::clicked, this, [this] { CheckAllTypes(false); });
  connect(editFilters, &QPushButton::clicked, this, [this] {
    // The hook may be unset, in which case no filter window opens. The choosers are refreshed
    // either way, and the Add button is then worked out again from their selection.
    if (KyCaseGridHooks().ShowAreaZoneOwnerFilters) KyCaseGridHooks().ShowAreaZoneOwnerFilters(case_);
    for (TfrmReturnObject* chooser : cutChoosers_) chooser->Refresh();
    startBus_->Refresh();
    UpdateAddButton();
  });

  ok_ = new QPushButton("OK, Set Fields", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addLayout(buttons);
  connect(add_, &QPushButton::clicked, this, &TfrmSelectObjects::AddChosenCut);
  connect(cutTabs_, &QTabWidget::currentChanged, this, [this] { UpdateAddButton(); });
  connect(sortBy_, &QButtonGroup::idClicked, this, [this] { RefillCutList(); });
  connect(delete_, &QPushButton::clicked, this, &TfrmSelectObjects::DeleteSelectedCuts);
  connect(cutList_, &QListWidget::itemSelectionChanged, this,
          [this] { delete_->setEnabled(!cutList_->selectedItems().isEmpty()); });
  // The result is dropped on purpose: a refusal has already shown its message, and the dialog
  // stays open because only SetFields' success path calls accept.
  connect(ok_, &QPushButton::clicked, this, [this] { SetFields(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateAddButton();
}

void TfrmSelectObjects::UpdateAddButton() {
  // currentIndex is -1 when a tab widget has no current page; the clamp keeps the array index
  // within 0 to 2.
  const int tab = std::clamp(cutTabs_->currentIndex(), 0, 2);
  add_->setEnabled(cutChoosers_[tab]->HasSelection());
}

void TfrmSelectObjects::CheckAllTypes(bool checked) {
  for (int i = 0; i < types_->count(); ++i) types_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Takes the selection of the current tab only, but cut_ keeps what came from the others, so one
// cut can mix branches, interfaces and DC lines. Null entries and objects already present,
// compared by pointer, are skipped: with A in cut_, choosing A and B adds just B.
void TfrmSelectObjects::AddChosenCut() {
  const int tab = std::clamp(cutTabs_->currentIndex(), 0, 2);
  for (TKyObject* object : cutChoosers_[tab]->GetSelectedObjects())
    if (object && std::find(cut_.begin(), cut_.end(), object) == cut_.end()) cut_.push_back(object);
  RefillCutList();
}

void TfrmSelectObjects::RefillCutList() {
  cutList_->clear();
  const bool byNumber = sortBy_->checkedId() == 1;
  for (std::size_t i = 0; i < cut_.size(); ++i) {
    auto* item = new QListWidgetItem(Identifier(cut_[i], byNumber), cutList_);
    // The index links the sorted row back to cut_. If West was added first and East second, East
    // shows in row 0 but carries 1. These indexes hold only until cut_ changes, so each change
    // must be followed by a refill.
    item->setData(Qt::UserRole, static_cast<qulonglong>(i));
  }
  cutList_->sortItems();
  // The fresh rows have no selection, so there is nothing to delete until the user picks again.
  delete_->setEnabled(false);
}

// Asks about each selected row and gathers the agreed objects first. cut_ and the list stay
// untouched during the loop, since erasing midway would shift the stored indexes and a refill
// would destroy the items being walked.
void TfrmSelectObjects::DeleteSelectedCuts() {
  std::vector<TKyObject*> removed;
  bool all = false;
  for (QListWidgetItem* item : cutList_->selectedItems()) {
    TKyObject* object = cut_[item->data(Qt::UserRole).toULongLong()];
    int answer = KyResultYes;
    if (!all)
      answer = KyMessageDlg(u"Remove " + UTF8ToWide(item->text().toStdString()) + u" from the list of cuts?",
                            KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnAll, 0, KyResultYes, false);
    // All covers this row and those after it, but not earlier answers. With three rows answered
    // No, then All, the first stays, the second and third go, and the third is never asked about.
    if (answer == KyResultAll) all = true;
    if (answer == KyResultYes || answer == KyResultAll) removed.push_back(object);
  }
  std::erase_if(cut_, [&removed](TKyObject* o) { return std::find(removed.begin(), removed.end(), o) != removed.end(); });
  RefillCutList();
}

// Returns false after a message if the start bus, the cut or, in Selected mode, the object types
// are missing, tested in that order and before anything is written. Returns true once the fields
// are set and the dialog accepted.
bool TfrmSelectObjects::SetFields() {
  // The cast gives null both for no selection and for an object that isn't a bus, so one test
  // below covers both.
  const TBus* start = dynamic_cast<const TBus*>(startBus_->GetSelectedObject());
  const auto refuse = [](const char* key) {
    KyMessageDlg(GetMsgText(kSelectObjectsDialogUnit, key), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  };
  if (!start) return refuse("KYS_Msg_NoBusSpecifiedToShow");
  if (cut_.empty()) return refuse("KYS_Msg_NoCutBranchesSpecified");
  TCutTypes types;
  for (int i = 0; i < types_->count(); ++i) {
    if (types_->item(i)->checkState() != Qt::Checked) continue;
    // The conditional chain yields the matching member of types itself, not a copy, so the
    // assignment at its end sets that flag.
    const QString name = types_->item(i)->text();
    (name == "Bus" ? types.Buses : name == "Branch" ? types.Branches : name == "Gen" ? types.Gens
     : name == "Load" ? types.Loads : name == "Shunt" ? types.Shunts : types.DCLines) = true;
  }
  if (mode_ == TCutField::Selected &&
      !(types.Buses || types.Branches || types.Gens || types.Loads || types.Shunts || types.DCLines))
    return refuse("KYS_Msg_MustSpecifyTypesObjects");
  TCutOptions options;
  options.Tiers = tiers_->value();
  options.RequireEnergized = energized_->isChecked();
  options.UseAreaZoneFilters = useFilters_->isChecked();
  // With the filter off, the limits keep the defaults of TCutOptions, whatever the boxes show.
  // With it on, all four are copied, including a greyed Lower pair, which holds 0 and 9999 unless
  // edited earlier.
  if (filterKV_->isChecked()) {
    options.MinKV = minKV_->value();
    options.MaxKV = maxKV_->value();
    options.LowerMinKV = lowerMinKV_->value();
    options.LowerMaxKV = lowerMaxKV_->value();
  }
  const bool value = howToSet_->checkedId() == 1;
  if (mode_ == TCutField::Selected)
    SetSelectedInsideCut(case_, value, types, options, cut_, start);
  else
    SetBusFieldInsideCut(case_, mode_, value, options, cut_, start);
  accept();
  return true;
}

}  // namespace ky
