/*
 * Lets the user scale a grid column or derive a new one from chosen objects, and hands the answer
 * back as a TKyColumnScaling without changing the case. KyColumnScalingKind maps a page to the
 * kind that decides which objects the constructor lists. Objects move from the left list into
 * chosen_, which FillList copies to the right list after each change. Choice collects the controls
 * and chosen_ at the end.
 */
#include "analysis/timestep/forms/ColumnScalingDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

QString Text(const TKyObject* object) {
  return QString::fromStdString(FitTextToWidth(object->GetDescription(0, false), 40, true));
}

// Button ids count from 0 in the order of the items, and Choice returns them as they are, so
// reordering the texts changes the meaning of the result. A chosen value outside the ids leaves no
// button checked, and checkedId then gives -1.
QButtonGroup* Radios(QWidget* parent, QGroupBox* box, std::initializer_list<const char*> items, int chosen) {
  auto* group = new QButtonGroup(parent);
  auto* layout = new QVBoxLayout(box);
  int id = 0;
  for (const char* item : items) {
    auto* b = new QRadioButton(QString::fromUtf8(item), box);
    group->addButton(b, id);
    if (id == chosen) b->setChecked(true);
    layout->addWidget(b);
    ++id;
  }
  return group;
}

}  // namespace

// The numbers must agree with the switch in the dialog's constructor; 3 is not used by either. -1
// marks a page without column scaling.
int KyColumnScalingKind(TKyTimePointPage page) {
  switch (page) {
    case TKyTimePointPage::LoadMW:
    case TKyTimePointPage::LoadMvar: return 0;
    case TKyTimePointPage::GenMW:
    case TKyTimePointPage::GenMaxMW: return 1;
    case TKyTimePointPage::AreaLoads: return 2;
    case TKyTimePointPage::ZoneLoads: return 4;
    default: return -1;
  }
}

TTimeDomainOPFDlg::TTimeDomainOPFDlg(QWidget* owner, TPowerSystem& ps, int kind, const TKyColumnScaling& scaling)
    : QDialog(owner), scaling_(scaling) {
  setWindowTitle(QStringLiteral("Insert/Scale Column Dialog"));
  // An unknown kind leaves objects_ empty, and so the left list too.
  switch (kind) {
    case 0:
      for (TBus* bus : ps.Buses())
        for (TBusLoad* load : bus->Loads()) objects_.push_back(load);
      break;
    case 1: objects_.assign(ps.Gens().begin(), ps.Gens().end()); break;
    case 2: objects_.assign(ps.Areas().begin(), ps.Areas().end()); break;
    case 4: objects_.assign(ps.Zones().begin(), ps.Zones().end()); break;
    default: break;
  }
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* actionBox = new QGroupBox(QStringLiteral("Action"), this);
  // Both scaling actions need a current column. Without one the choice is set to 2, the insertion,
  // and the box is disabled so it cannot be changed.
  action_ = Radios(this, actionBox,
                   {"Scale Entire Current Column", "Scale Selected Rows of Current Column",
                    "Insert New Column Derived from Current Column"},
                   scaling.Current ? scaling.Action : 2);
  actionBox->setEnabled(scaling.Current != nullptr);
  top->addWidget(actionBox);
  auto* loadBox = new QGroupBox(QStringLiteral("Load Scaling"), this);
  loadScaling_ = Radios(this, loadBox, {"Real and Reactive Load", "Just Real Load", "Just Reactive Load"},
                        scaling.LoadScaling);
  // Only loads have both a real and a reactive part to choose from. The hidden buttons still
  // exist, so Choice returns the setting passed in for other kinds.
  loadBox->setVisible(kind == 0);
  top->addWidget(loadBox);
  main->addLayout(top);
  auto* form = new QFormLayout;
  factor_ = new QDoubleSpinBox(this);
  // Five decimals also limit the result: an entry of 1.23456789 is kept as 1.23457.
  factor_->setDecimals(5);
  factor_->setRange(0, 9999);
  factor_->setSingleStep(0.01);
  factor_->setValue(1.0);
  form->addRow(QStringLiteral("Scaling Factor:    "), factor_);
  auto* current = new QLineEdit(this);
  current->setReadOnly(true);
  if (scaling.Current) current->setText(Text(scaling.Current));
  form->addRow(QStringLiteral("Currrent Column:    "), current);
  main->addLayout(form);
  auto* lists = new QHBoxLayout;
  chooser_ = new QListWidget(this);
  chooser_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Adds the rows in the order of objects_, because AddChosen uses a row number as the index into
  // it. Sorting this list alone would pick the wrong objects.
  for (const TKyObject* object : objects_) chooser_->addItem(Text(object));
  lists->addWidget(chooser_, 1);
  auto* buttons = new QVBoxLayout;
  add_ = new QPushButton(QStringLiteral("Add >>"), this);
  delete_ = new QPushButton(QStringLiteral("<< Delete"), this);
  add_->setEnabled(false);
  delete_->setEnabled(false);
  buttons->addStretch();
  buttons->addWidget(add_);
  buttons->addWidget(delete_);
  buttons->addStretch();
  lists->addLayout(buttons);
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lists->addWidget(list_, 1);
  main->addLayout(lists, 1);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  main->addWidget(box);
  connect(chooser_, &QListWidget::itemSelectionChanged, this, [this] { ActionChanged(); });
  connect(list_, &QListWidget::itemSelectionChanged, this,
          [this] { delete_->setEnabled(!list_->selectedItems().isEmpty()); });
  connect(add_, &QPushButton::clicked, this, [this] { AddChosen(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(action_, &QButtonGroup::idClicked, this, [this] { ActionChanged(); });
  // idClicked reports user clicks only, so the buttons checked during construction have not yet
  // set the state of the lists.
  ActionChanged();
  resize(640, 420);
}

// The lists serve only action 2. Add also needs a selection on the left, which is why this runs on
// selection changes as well as on action clicks.
void TTimeDomainOPFDlg::ActionChanged() {
  const bool derive = action_->checkedId() == 2;
  chooser_->setEnabled(derive);
  list_->setEnabled(derive);
  add_->setEnabled(derive && !chooser_->selectedItems().isEmpty());
  // Delete is only switched off here; switching it on is left to the selection handler of the
  // right list.
  if (!derive) delete_->setEnabled(false);
}

void TTimeDomainOPFDlg::AddChosen() {
  for (int i = 0; i < chooser_->count(); ++i)
    if (chooser_->item(i)->isSelected()) {
      TKyObject* object = objects_[static_cast<std::size_t>(i)];
      chosen_.Add(object, Text(object).toStdString());
    }
  FillList();
}

// Gathers the row numbers before removing anything, since each removal would shift the rows after
// it. They are valid for chosen_ because FillList shows its lines in the same order.
void TTimeDomainOPFDlg::DeleteSelected() {
  std::vector<int> lines;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) lines.push_back(i);
  chosen_.RemoveLines(lines);
  FillList();
}

void TTimeDomainOPFDlg::FillList() {
  list_->clear();
  for (const std::string& line : chosen_.Lines()) list_->addItem(QString::fromStdString(line));
  // The rebuilt list has no selection, so there is nothing to delete until the user picks a row.
  delete_->setEnabled(false);
}

TKyColumnScaling TTimeDomainOPFDlg::Choice() const {
  // Starts from the scaling passed in, so members the dialog does not edit, such as Current, come
  // back unchanged.
  TKyColumnScaling choice = scaling_;
  choice.Action = action_->checkedId();
  choice.LoadScaling = loadScaling_->checkedId();
  choice.Factor = factor_->value();
  // Drops the objects that came in with the copy, so the result holds just those in the right
  // list. They are returned for the scaling actions too, so the caller goes by Action.
  choice.Chosen.clear();
  for (int i = 0; i < chosen_.Count(); ++i) choice.Chosen.push_back(chosen_.ChosenObject(i));
  return choice;
}

}  // namespace ky
