// The "Equipment Mover" window: the origin and destination buses at the top (a bus the
// caller fixed shows as a caption; a free side is chosen in an embedded find dialog or in a
// bus records list, as "Use Find Dialogs" or "Use Case Information List" says for every
// mover, or by its number), the grid of the origin's devices and branch ends with "Move
// Object?" and "Move %" (loads, generators and the fixed shunt may move a part; the
// program's record grid, grids/EquipmentTransferGrid.h, the window's active grid behind its
// bars), and "Move equipment", which moves the ticked items (case/tools/EquipmentMover.h),
// refills the grid with what is left at the origin and lists what moved on the case
// onelines; "List most recent transfers" shows those lists again.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "grids/forms/GridContainerForms.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QWidget;

namespace ky {

class TBus;
class TKyBusStringGrid;
class TKyEquipmentTransferGrid;
class TKyEquipmentTransferList;
class TKyObject;
class TKyStringGridView;
class TPowerSystem;
class TfrmReturnObject;

// What the mover reaches of the case onelines (the front end installs it): each case
// oneline's list of recently transferred objects and the window that lists them.
struct TKyRecentTransfers {
  // The objects just moved from the origin to the destination join the lists of the
  // onelines that show either bus.
  std::function<void(const std::vector<TKyObject*>& moved, TBus& origin, TBus& destination)> Note;
  // Every oneline with a list shows the window over it (a shown window is refreshed).
  std::function<void()> Show;
  // Every oneline closes its window and forgets its list.
  std::function<void()> Close;
};
void SetKyRecentTransfers(TKyRecentTransfers transfers);

class TfrmEquipmentTransfer : public TKyMultipleStringGridContainerForm {
  Q_OBJECT

 public:
  // Origin and destination may be null; a given bus is fixed when its flag says so. A free
  // side starts on its bus, else on the first bus of its list.
  TfrmEquipmentTransfer(QWidget* owner, TPowerSystem& ownerCase, TBus* origin, bool originFixed, TBus* destination,
                        bool destinationFixed);
  ~TfrmEquipmentTransfer() override;

  // Whether the free sides show the find dialogs (else the bus records lists): one choice for
  // every mover of the session.
  static bool UsesFindDialogs();
  static void SetUsesFindDialogs(bool on);

  // A new list for the bus as origin (the destination kept); nothing without a bus.
  void OriginChosen(TBus* bus);
  // The bus becomes the destination; nothing without a bus.
  void DestinationChosen(TBus* bus);
  // A click on a side's bus list (0 origin, 1 destination): the bus of the current row.
  void BusGridClicked(int side);
  // The free sides show their lists ("Use Case Information List") or their find dialogs,
  // each on the bus the other showed.
  void UseLists();
  void UseChoosers();
  // Moves the ticked records; answers the result code (0 moved). Before, the onelines forget
  // the last transfers; after a move the hook (when set) is told of the destination bus, the
  // onelines list what moved and show it.
  int MoveEquipment();
  void SetAfterMove(std::function<void(TBus& destination)> afterMove) { afterMove_ = std::move(afterMove); }
  // "List most recent transfers".
  static void ShowRecentTransfers();
  static void CloseRecentTransfers();
  // The grid from the list's records.
  void RefreshGrid();

  TKyEquipmentTransferList* List() const { return list_.get(); }
  QLabel* OriginCaption() const { return sides_[0].Caption; }
  QLabel* DestinationCaption() const { return sides_[1].Caption; }
  QLineEdit* OriginNumber() const { return sides_[0].Number; }
  QLineEdit* DestinationNumber() const { return sides_[1].Number; }
  TfrmReturnObject* Chooser(int side) const { return sides_[side].Chooser; }
  TKyStringGridView* BusList(int side) const { return sides_[side].ListView; }
  QWidget* SidePanel(int side) const { return sides_[side].Panel; }
  QRadioButton* UseListsButton() const { return useLists_; }
  QRadioButton* UseChoosersButton() const { return useChoosers_; }
  TKyEquipmentTransferGrid& Grid() const { return *grid_; }
  TKyStringGridView* GridView() const { return gridView_; }
  QPushButton* MoveButton() const { return move_; }
  QPushButton* RecentButton() const { return recent_; }
  QSplitter* TopSplitter() const { return top_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct TSide {
    bool Fixed = false;
    QWidget* Panel = nullptr;
    QLabel* Caption = nullptr;
    QLineEdit* Number = nullptr;
    TfrmReturnObject* Chooser = nullptr;
    std::unique_ptr<TKyBusStringGrid> List;
    TKyStringGridView* ListView = nullptr;
  };
  QWidget* MakeSide(int side, TBus* bus, bool fixed);
  void Chosen(int side, TBus* bus);
  // The free side's number, find dialog and list show the bus (without calling back).
  void ShowBusOnSide(int side, TBus* bus);
  void ShowChoice();
  TBus* BusOfText(const QLineEdit* edit) const;
  TBus* ListBus(int side) const;

  TPowerSystem& case_;
  std::unique_ptr<TKyEquipmentTransferList> list_;
  TSide sides_[2];
  QSplitter* top_ = nullptr;
  QSplitter* rows_ = nullptr;
  QRadioButton* useLists_ = nullptr;
  QRadioButton* useChoosers_ = nullptr;
  std::unique_ptr<TKyEquipmentTransferGrid> grid_;
  TKyStringGridView* gridView_ = nullptr;
  QPushButton* move_ = nullptr;
  QPushButton* recent_ = nullptr;
  bool syncing_ = false;
  bool sized_ = false;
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
// selection gives is fixed, a missing one is chosen in the window.
TfrmEquipmentTransfer* KyShowEquipmentTransfer(QWidget* owner, TPowerSystem& ps);

}  // namespace ky
