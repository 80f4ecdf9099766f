// The "Results to Save" grids of the transient-stability window: one per kind of element
// (generators, buses, loads, AC lines, DC lines, areas, zones), a row per element, its key
// columns and its save flags (the element's TSSave... fields, toggled and set as any field).
// From a selection of rows and flag columns the grid makes a stability plot of the result
// fields the columns select: one axis group, one per field or one per object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"
#include "network/TSResultInput.h"
#include "stability/plots/TSPlots.h"

namespace ky {

class TKyTSResultInputGrid : public TKyElementStringGrid {
 public:
  TKyTSResultInputGrid(TPowerSystem* ps, TTSResultInputKind kind, int columnWidth = 80);
  TTSResultInputKind Kind() const { return kind_; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  std::string PasteID() const override;

  // The selected rows with an element and the selected columns whose field selects a result.
  std::vector<TKyObject*> SelectedObjects() const;
  std::vector<std::uint16_t> SelectedResultFields() const;
  TTSMakePlotCommands MakePlotCommands() const;
  // Mode 0 one axis group, 1 one per field, 2 one per object; the plot made, or null.
  TKyPlot* MakePlot(int mode);
  // Told of each plot made.
  std::function<void(TKyPlot& plot)> PlotMade;

  // The local menu's three plot commands, ahead of the standard items, in mode order.
  static constexpr const char* kMakePlotItems[3] = {"Make New Plot...", "Make New Plot (group by field)...",
                                                    "Make New Plot (group by object)..."};

 protected:
  std::vector<TKyObject*> Candidates() const override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  // The plot commands are enabled as the buttons are.
  void UpdateExtraMenuItems() override;

 private:
  TTSResultInputKind kind_;
};

}  // namespace ky
