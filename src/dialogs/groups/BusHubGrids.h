// The grids of the bus hub and transmission corridor dialogs: a hub's member buses, the
// corridors of a hub (or all of them), and a corridor's flow-through buses and lines. The hub
// is kept by number and the corridor by its pair of hub numbers, so that a grid finds its
// element again at every refresh; the per-corridor columns read at the corridor's place in
// the case's list, found anew before every refresh.
#pragma once

#include <string>
#include <vector>

#include "dialogs/groups/BusHubEditor.h"
#include "dialogs/groups/GroupMemberGrid.h"

namespace ky {

// The member buses of one hub in member order.
class TKyBusHubBusGrid : public TKyGroupMemberGrid {
 public:
  TKyBusHubBusGrid(TPowerSystem* ps, int hubNumber, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "BusHub Bus Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Shows another hub (0: none) and refreshes.
  void SetHub(int hubNumber);
  int BusIndexOfCell(int col, int row) const override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  int hubNumber_;
};

// The corridors that start or end at one hub (every corridor when no hub is bound). Insert is
// offered in any mode and Delete whenever there are rows, as on the hub's bus grid, but the
// menu shows no bus commands (a corridor stands at no bus).
class TKyTransmissionCorridorGrid : public TKyElementStringGrid {
 public:
  TKyTransmissionCorridorGrid(TPowerSystem* ps, int hubNumber, int columnWidth = 75,
                              TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Transmission Corridor Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void SetHub(int hubNumber);
  // Opens the corridor dialog on the row's corridor.
  void DoShowDialog() override;
  void CellEdited(int col, int row) override;
  // Removes the corridor from the case; true only when the case had it.
  bool DeleteRecord(TKyObject* record) override;
  // The delete question, asked only while the case shows its present values (nothing is
  // deleted otherwise, so nothing is asked).
  bool DeleteConfirmText(int count) override;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  int hubNumber_;
};

// Every bus of the case with the shown corridor's flow-through shares and levels.
class TKyTCBusStringGrid : public TKyBusStringGrid {
 public:
  TKyTCBusStringGrid(TPowerSystem* ps, TCorridorKey corridor, int columnWidth = 75,
                     TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Transmission Corridor Bus Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void BindCorridor(TCorridorKey corridor);
  TCorridorKey Corridor() const { return corridor_; }
  void RefreshData() override;

 private:
  TCorridorKey corridor_;
};

// The shown corridor's lines with their shares, flows and PTDFs.
class TKyTCLineStringGrid : public TKyElementStringGrid {
 public:
  TKyTCLineStringGrid(TPowerSystem* ps, TCorridorKey corridor, int columnWidth = 75,
                      TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Transmission Corridor Line Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void BindCorridor(TCorridorKey corridor);
  void RefreshData() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  TCorridorKey corridor_;
};

}  // namespace ky
