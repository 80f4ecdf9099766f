#include "dialogs/zones/forms/SubstationDesignDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>
#include <vector>

#include "case/PowerSystem.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/groups/SubstationEditor.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"

namespace ky {

TSubstationDesignDialog::TSubstationDesignDialog(TPowerSystem& ps, QWidget* owner) : QDialog(owner), ps_(ps) {
  setWindowTitle("Substation Information");
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  number_ = NamedEdit(this, "cbSubNumber");
  name_ = NamedEdit(this, "cbSubName");
  id_ = NamedEdit(this, "cbSubID");
  number_->setFixedWidth(70);
  head->addWidget(new QLabel("Substation Number", this));
  head->addWidget(number_);
  auto* find = new QPushButton("Find By Number", this);
  head->addWidget(find);
  head->addWidget(new QLabel("Substation Name", this));
  head->addWidget(name_, 1);
  head->addWidget(new QLabel("Substation ID", this));
  head->addWidget(id_);
  top->addLayout(head);
  count_ = new QLabel("Substation Buses: Total Number = ????", this);
  count_->setObjectName("labSubBuses");
  top->addWidget(count_);
  connect(find, &QPushButton::clicked, this, [this] { FindByNumberClick(); });
  connect(number_, &QLineEdit::returnPressed, this, [this] { FindByNumberClick(); });

  buses_ = new QTableWidget(0, 5, this);
  buses_->setObjectName("BusGrid");
  buses_->setHorizontalHeaderLabels({"Bus Number", "Bus Name", "Nom kV", "Area Number", "Area Name"});
  buses_->verticalHeader()->hide();
  buses_->horizontalHeader()->setStretchLastSection(true);
  buses_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  buses_->setSelectionBehavior(QAbstractItemView::SelectRows);
  top->addWidget(buses_, 1);
  auto* move = new QGroupBox("Move Bus(s) to Different Substation", this);
  auto* ml = new QHBoxLayout(move);
  newNumber_ = NamedEdit(move, "NewSubNumber");
  newName_ = NamedEdit(move, "NewSubName");
  newID_ = NamedEdit(move, "NewSubID");
  newNumber_->setFixedWidth(70);
  newName_->setMinimumWidth(140);
  auto* button = new QPushButton("Move Selected Bus(s) to Destination Substation", move);
  ml->addWidget(new QLabel("Destination Sub Number", move));
  ml->addWidget(newNumber_);
  ml->addWidget(new QLabel("Name", move));
  ml->addWidget(newName_, 1);
  ml->addWidget(new QLabel("ID", move));
  ml->addWidget(newID_);
  ml->addWidget(button);
  top->addWidget(move);
  connect(button, &QPushButton::clicked, this, [this] { MoveClick(); });
  // A destination that exists shows its name and ID.
  connect(newNumber_, &QLineEdit::editingFinished, this, [this] {
    if (const TSubstation* sub = SubstationByNumber(ps_, ReadEntryInteger(EditText(newNumber_)).value_or(0))) {
      newName_->setText(ToQ(sub->GetName()));
      newID_->setText(ToQ(sub->GetSubID()));
    }
  });

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, top);
  save_ = buttons.Save;
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(buttons.Save, &QPushButton::clicked, this, [this] { SaveClick(); });
  resize(820, 520);
}

QLineEdit* TSubstationDesignDialog::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

void TSubstationDesignDialog::LoadFromSubstation(int number) {
  const TSubstation* sub = SubstationByNumber(ps_, number);
  shown_ = sub ? number : 0;
  const bool writes = DialogWritesCase(ps_);
  number_->setText(sub ? ToQ(std::to_string(number)) : QString());
  name_->setText(sub ? ToQ(sub->GetName()) : QStringLiteral("Unassigned Buses"));
  id_->setText(sub ? ToQ(sub->GetSubID()) : QString());
  for (QLineEdit* edit : {name_, id_}) edit->setReadOnly(!writes || !sub);
  const std::vector<TBus*> buses = SubstationBuses(ps_, shown_);
  count_->setText(QStringLiteral("Substation Buses: Total Number = %1").arg(buses.size()));
  buses_->clearSelection();
  buses_->setRowCount(static_cast<int>(buses.size()));
  for (int row = 0; row < buses_->rowCount(); ++row) {
    const TBus* bus = buses[static_cast<std::size_t>(row)];
    const std::string cells[] = {std::to_string(bus->GetBusNum()), bus->GetName(),
                                 EntryText(7, 2, bus->GetNomVolt()), std::to_string(bus->GetAreaNum()),
                                 bus->GetArea() ? bus->GetArea()->GetName() : std::string()};
    for (int col = 0; col < 5; ++col) buses_->setItem(row, col, new QTableWidgetItem(ToQ(TrimBlank(cells[col]))));
  }
  save_->setVisible(writes);
}

void TSubstationDesignDialog::FindByNumberClick() {
  const int number = ReadEntryInteger(EditText(number_)).value_or(0);
  if (SubstationByNumber(ps_, number)) LoadFromSubstation(number);
}

void TSubstationDesignDialog::MoveClick() {
  std::set<int> rows;
  for (const QModelIndex& index : buses_->selectionModel()->selectedIndexes()) rows.insert(index.row());
  std::vector<int> numbers;
  for (int row : rows)
    if (const QTableWidgetItem* item = buses_->item(row, 0)) numbers.push_back(item->text().toInt());
  const TSubstationMoveResult r = MoveBusesToSubstation(ps_, shown_, numbers, EditText(newNumber_), EditText(newName_),
                                                        EditText(newID_), false, *port_);
  if (r.Moved || r.Shown != shown_) LoadFromSubstation(r.Shown);
}

bool TSubstationDesignDialog::SaveClick() {
  return SaveSubstationNameAndID(ps_, shown_, EditText(name_), EditText(id_));
}

void TSubstationDesignDialog::OKClick() {
  SaveClick();
  accept();
}

}  // namespace ky
