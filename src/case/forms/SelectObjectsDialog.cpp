// The network cut dialog (see SelectObjectsDialog.h).
#include "case/forms/SelectObjectsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/interfaces/Interface.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kSelectObjectsDialogUnit = "SelectForm";
const char* const kTypeNames[] = {"Bus", "Branch", "Gen", "Load", "Shunt", "DCLine"};

QString Identifier(const TKyObject* object) { return QString::fromStdString(object->GetDescription(2, true)); }

QDoubleSpinBox* KVBox(QWidget* parent, double value) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(-99999, 99999);
  box->setValue(value);
  return box;
}

}  // namespace

TfrmSelectObjects::TfrmSelectObjects(QWidget* owner, TPowerSystem& ownerCase, TCutField mode)
    : TRootDialogForm(owner), case_(ownerCase), mode_(mode) {
  setWindowTitle(mode == TCutField::Selected        ? "Set Selected Field Inside a Network Cut"
                 : mode == TCutField::Equivalencing ? "Set Equivalencing Field for Each Bus Inside a Network Cut"
                                                    : "Set Scale Field for Each Bus Inside a Network Cut");
  setModal(true);
  // The cut.
  auto* cutBox = new QGroupBox("Define Network Cut", this);
  auto* cutLayout = new QVBoxLayout(cutBox);
  candidates_ = new QComboBox(cutBox);
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) candidateObjects_.push_back(b);
  for (const auto& i : case_.Interfaces()) candidateObjects_.push_back(i.get());
  for (int slot = 1; slot <= case_.DCLineCount(); ++slot) candidateObjects_.push_back(case_.GetDCLine(slot));
  for (const TKyObject* o : candidateObjects_) candidates_->addItem(Identifier(o));
  auto* add = new QPushButton("Add to cut", cutBox);
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(candidates_, 1);
  addRow->addWidget(add);
  cutLayout->addLayout(addRow);
  cutList_ = new QListWidget(cutBox);
  cutList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cutLayout->addWidget(cutList_);
  delete_ = new QPushButton("Delete selected points", cutBox);
  delete_->setEnabled(false);
  cutLayout->addWidget(delete_);
  tiers_ = new QSpinBox(cutBox);
  tiers_->setRange(0, 10);
  energized_ = new QCheckBox("Require paths to be energized", cutBox);
  auto* searchForm = new QFormLayout;
  searchForm->addRow("Include how many tiers of neighbors?", tiers_);
  searchForm->addRow(energized_);
  cutLayout->addLayout(searchForm);
  startBus_ = new QLineEdit(this);
  auto* startForm = new QFormLayout;
  startForm->addRow("Select objects on this side of the cut (start bus number)", startBus_);

  // What to set.
  auto* setBox = new QGroupBox(mode == TCutField::Selected ? "Set Selected Field"
                               : mode == TCutField::Equivalencing ? "Set Equivalencing Field"
                                                                  : "Set Scale Field",
                               this);
  auto* setLayout = new QVBoxLayout(setBox);
  types_ = new QListWidget(setBox);
  for (const char* name : kTypeNames) {
    auto* item = new QListWidgetItem(name, types_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  types_->sortItems();
  types_->setVisible(mode == TCutField::Selected);
  setLayout->addWidget(types_);
  howToSet_ = new QButtonGroup(setBox);
  const bool equiv = mode == TCutField::Equivalencing;
  auto* yes = new QRadioButton(equiv ? "External" : "Yes", setBox);
  auto* no = new QRadioButton(equiv ? "Study" : "No", setBox);
  howToSet_->addButton(yes, 1);
  howToSet_->addButton(no, 0);
  yes->setChecked(true);
  auto* howRow = new QHBoxLayout;
  howRow->addWidget(yes);
  howRow->addWidget(no);
  setLayout->addLayout(howRow);
  useFilters_ = new QCheckBox("Use Area/Zone Filters", setBox);
  filterKV_ = new QCheckBox("Filter by KV:", setBox);
  minKV_ = KVBox(setBox, 0);
  maxKV_ = KVBox(setBox, 9999);
  lowerMinKV_ = KVBox(setBox, 0);
  lowerMaxKV_ = KVBox(setBox, 9999);
  auto* kvForm = new QFormLayout;
  kvForm->addRow(useFilters_);
  kvForm->addRow(filterKV_);
  kvForm->addRow("Min", minKV_);
  kvForm->addRow("Max", maxKV_);
  kvForm->addRow("Lower Min", lowerMinKV_);
  kvForm->addRow("Lower Max", lowerMaxKV_);
  setLayout->addLayout(kvForm);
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
  enableKV();
  connect(filterKV_, &QCheckBox::toggled, this, enableKV);
  connect(types_, &QListWidget::itemChanged, this, enableKV);

  ok_ = new QPushButton("OK, Set Fields", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* columns = new QHBoxLayout;
  columns->addWidget(cutBox, 1);
  columns->addWidget(setBox);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(startForm);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, &TfrmSelectObjects::AddChosenCut);
  connect(delete_, &QPushButton::clicked, this, &TfrmSelectObjects::DeleteSelectedCuts);
  connect(cutList_, &QListWidget::itemSelectionChanged, this,
          [this] { delete_->setEnabled(!cutList_->selectedItems().isEmpty()); });
  connect(ok_, &QPushButton::clicked, this, [this] { SetFields(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSelectObjects::AddChosenCut() {
  const int index = candidates_->currentIndex();
  if (index < 0 || index >= static_cast<int>(candidateObjects_.size())) return;
  TKyObject* object = candidateObjects_[static_cast<std::size_t>(index)];
  if (std::find(cut_.begin(), cut_.end(), object) == cut_.end()) cut_.push_back(object);
  RefillCutList();
}

void TfrmSelectObjects::RefillCutList() {
  cutList_->clear();
  for (std::size_t i = 0; i < cut_.size(); ++i) {
    auto* item = new QListWidgetItem(Identifier(cut_[i]), cutList_);
    item->setData(Qt::UserRole, static_cast<qulonglong>(i));
  }
  cutList_->sortItems();
  delete_->setEnabled(false);
}

void TfrmSelectObjects::DeleteSelectedCuts() {
  std::vector<TKyObject*> removed;
  bool all = false;
  for (QListWidgetItem* item : cutList_->selectedItems()) {
    TKyObject* object = cut_[item->data(Qt::UserRole).toULongLong()];
    int answer = KyResultYes;
    if (!all)
      answer = KyMessageDlg(u"Remove " + UTF8ToWide(item->text().toStdString()) + u" from the list of cuts?",
                            KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnAll, 0, KyResultYes, false);
    if (answer == KyResultAll) all = true;
    if (answer == KyResultYes || answer == KyResultAll) removed.push_back(object);
  }
  std::erase_if(cut_, [&removed](TKyObject* o) { return std::find(removed.begin(), removed.end(), o) != removed.end(); });
  RefillCutList();
}

bool TfrmSelectObjects::SetFields() {
  const std::optional<int> number = WholeTextToInt(TrimBlankView(startBus_->text().toStdString()));
  const TBus* start = number ? case_.GetBusByNumber(*number) : nullptr;
  const auto refuse = [](const char* key) {
    KyMessageDlg(GetMsgText(kSelectObjectsDialogUnit, key), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  };
  if (!start) return refuse("KYS_Msg_NoBusSpecifiedToShow");
  if (cut_.empty()) return refuse("KYS_Msg_NoCutBranchesSpecified");
  TCutTypes types;
  for (int i = 0; i < types_->count(); ++i) {
    if (types_->item(i)->checkState() != Qt::Checked) continue;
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
