// The equipment mover window (see EquipmentTransferForm.h).
#include "case/forms/EquipmentTransferForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>
#include <string>

#include "case/PowerSystem.h"
#include "case/tools/EquipmentMover.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "objects/EquipmentTransfer.h"

namespace ky {

namespace {

QString BusText(const TBus* bus) { return bus ? QString::fromStdString(bus->GetDescription(2, false)) : QString(); }

}  // namespace

TfrmEquipmentTransfer::TfrmEquipmentTransfer(QWidget* owner, TPowerSystem& ownerCase, TBus* origin,
                                             bool originFixed, TBus* destination, bool destinationFixed)
    : TRootDialogForm(owner), case_(ownerCase), list_(std::make_unique<TKyEquipmentTransferList>(origin, 0, destination)) {
  setWindowTitle("Equipment Mover");
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  auto side = [this](const char* caption, TBus* bus, bool fixed, QLabel*& label, QLineEdit*& edit, bool isOrigin) {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    label = new QLabel(QString(caption) + (fixed ? BusText(bus) : QString()), panel);
    layout->addWidget(label);
    if (!fixed) {
      edit = new QLineEdit(panel);
      edit->setPlaceholderText("Bus number");
      if (bus) edit->setText(QString::number(bus->GetBusNum()));
      layout->addWidget(edit);
      connect(edit, &QLineEdit::editingFinished, this, [this, edit, isOrigin] {
        TBus* chosen = BusOfText(edit);
        if (isOrigin)
          OriginChosen(chosen);
        else
          DestinationChosen(chosen);
      });
    }
    layout->addStretch(1);
    return panel;
  };
  auto* top = new QSplitter(Qt::Horizontal, this);
  top->addWidget(side("Move equipment from bus ", origin, originFixed && origin, originCaption_, originNumber_, true));
  top->addWidget(side("to bus ", destination, destinationFixed && destination, destinationCaption_,
                      destinationNumber_, false));
  auto* note =
      new QLabel("Use the grid below to select the equipment to transfer, and then click the \"Move Equipment\" button.",
                 this);
  grid_ = new QTableWidget(0, 3, this);
  grid_->setHorizontalHeaderLabels({"Description", "Move Object?", "Move %"});
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  connect(grid_, &QTableWidget::itemChanged, this, &TfrmEquipmentTransfer::CellChanged);
  move_ = new QPushButton("Move equipment", this);
  auto* close = new QPushButton("&Close", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(move_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(top);
  layout->addWidget(note);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  connect(move_, &QPushButton::clicked, this, [this] { MoveEquipment(); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  RefreshGrid();
}

TfrmEquipmentTransfer::~TfrmEquipmentTransfer() = default;

TBus* TfrmEquipmentTransfer::BusOfText(const QLineEdit* edit) const {
  const std::optional<int> number = WholeTextToInt(TrimBlankView(edit->text().toStdString()));
  return number ? case_.GetBusByNumber(*number) : nullptr;
}

void TfrmEquipmentTransfer::OriginChosen(TBus* bus) {
  if (!bus) return;
  list_ = std::make_unique<TKyEquipmentTransferList>(bus, 0, list_->GetDestination());
  RefreshGrid();
}

void TfrmEquipmentTransfer::DestinationChosen(TBus* bus) {
  if (!bus) return;
  list_->SetDestination(bus);
  RefreshGrid();
}

void TfrmEquipmentTransfer::RefreshGrid() {
  filling_ = true;
  grid_->setRowCount(list_->Count());
  for (int i = 0; i < list_->Count(); ++i) {
    const TKyEquipmentTransferRecord* record = list_->GetRecord(i);
    auto* description = new QTableWidgetItem(QString::fromStdString(record->SGGetField(KyFieldTypeObjDesc, 0, 0, 0)));
    description->setFlags(description->flags() & ~Qt::ItemIsEditable);
    auto* move = new QTableWidgetItem;
    move->setFlags((move->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    move->setCheckState(record->GetMove() ? Qt::Checked : Qt::Unchecked);
    auto* percent = new QTableWidgetItem(QString::number(static_cast<double>(record->GetMovePercent())));
    if (record->EnterAuthorityLevel(KyFieldTypeMovePct, 0) == KyAuthorityNever)
      percent->setFlags(percent->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(i, 0, description);
    grid_->setItem(i, 1, move);
    grid_->setItem(i, 2, percent);
  }
  filling_ = false;
}

void TfrmEquipmentTransfer::CellChanged(QTableWidgetItem* item) {
  if (filling_) return;
  TKyEquipmentTransferRecord* record = list_->GetRecord(item->row());
  if (!record) return;
  if (item->column() == 1) record->SetMove(item->checkState() == Qt::Checked);
  if (item->column() == 2) {
    record->PutData(KyFieldTypeMovePct, item->text().toStdString());
    filling_ = true;
    item->setText(QString::number(static_cast<double>(record->GetMovePercent())));
    filling_ = false;
  }
}

int TfrmEquipmentTransfer::MoveEquipment() {
  auto* destination = dynamic_cast<TBus*>(list_->GetDestination());
  const int result = ky::MoveEquipment(*list_);
  if (result == 0 && destination && afterMove_) afterMove_(*destination);
  RefreshGrid();
  return result;
}

TKyEquipmentTransferBuses EquipmentTransferBusesOfSelection(const TPowerSystem& ps) {
  TKyEquipmentTransferBuses buses;
  for (TBus* bus : ps.Buses()) {  // the bus table is in number order
    if (!bus->GetSelected()) continue;
    if (!buses.Origin) {
      buses.Origin = bus;
    } else {
      buses.Destination = bus;
      break;
    }
  }
  return buses;
}

TfrmEquipmentTransfer* KyShowEquipmentTransfer(QWidget* owner, TPowerSystem& ps) {
  const TKyEquipmentTransferBuses buses = EquipmentTransferBusesOfSelection(ps);
  auto* form = new TfrmEquipmentTransfer(owner, ps, buses.Origin, buses.Origin != nullptr, buses.Destination,
                                         buses.Destination != nullptr);
  form->show();
  return form;
}

}  // namespace ky
