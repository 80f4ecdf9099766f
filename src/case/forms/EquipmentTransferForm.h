// The "Equipment Mover" window: the origin and destination buses (each fixed by the caller
// or typed by number), a grid of the origin's devices and branch ends with "Move Object?"
// and "Move %" (loads, generators and the fixed shunt may move a part), and "Move
// equipment", which moves the ticked items (case/tools/EquipmentMover.h) and refills the grid
// with what is left at the origin.
#pragma once

#include <functional>
#include <memory>

#include "ui/forms/RootDialogForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace ky {

class TBus;
class TKyEquipmentTransferList;
class TPowerSystem;

class TfrmEquipmentTransfer : public TRootDialogForm {
  Q_OBJECT

 public:
  // Origin and destination may be null; a given bus is fixed when its flag says so.
  TfrmEquipmentTransfer(QWidget* owner, TPowerSystem& ownerCase, TBus* origin, bool originFixed, TBus* destination,
                        bool destinationFixed);
  ~TfrmEquipmentTransfer() override;

  // A new list for the bus as origin (the destination kept); nothing without a bus.
  void OriginChosen(TBus* bus);
  // The bus becomes the destination; nothing without a bus.
  void DestinationChosen(TBus* bus);
  // Moves the ticked records; answers the result code (0 moved). After a move the hook (when
  // set) is told of the destination bus.
  int MoveEquipment();
  void SetAfterMove(std::function<void(TBus& destination)> afterMove) { afterMove_ = std::move(afterMove); }
  // The grid from the list's records.
  void RefreshGrid();

  TKyEquipmentTransferList* List() const { return list_.get(); }
  QLabel* OriginCaption() const { return originCaption_; }
  QLabel* DestinationCaption() const { return destinationCaption_; }
  QLineEdit* OriginNumber() const { return originNumber_; }
  QLineEdit* DestinationNumber() const { return destinationNumber_; }
  QTableWidget* Grid() const { return grid_; }
  QPushButton* MoveButton() const { return move_; }

 private:
  void CellChanged(QTableWidgetItem* item);
  TBus* BusOfText(const QLineEdit* edit) const;

  TPowerSystem& case_;
  std::unique_ptr<TKyEquipmentTransferList> list_;
  QLabel* originCaption_;
  QLabel* destinationCaption_;
  QLineEdit* originNumber_ = nullptr;
  QLineEdit* destinationNumber_ = nullptr;
  QTableWidget* grid_;
  QPushButton* move_;
  bool filling_ = false;
  std::function<void(TBus&)> afterMove_;
};

// The buses the mover starts from: the selected buses of the case in number order, the
// first as origin and the second as destination (null where fewer are selected).
struct TKyEquipmentTransferBuses {
  TBus* Origin = nullptr;
  TBus* Destination = nullptr;
};
TKyEquipmentTransferBuses EquipmentTransferBusesOfSelection(const TPowerSystem& ps);

// Opens the mover, modeless and freed when closed, on the selected bus pair: a bus the
// selection gives is fixed, a missing one is asked for by number in the window.
TfrmEquipmentTransfer* KyShowEquipmentTransfer(QWidget* owner, TPowerSystem& ps);

}  // namespace ky
