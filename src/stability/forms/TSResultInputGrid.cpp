/*
 * Serves seven kinds of element with one grid class, where the kind fixed at construction picks
 * the record class, the rows, the default columns and the title. The selection drives the plot
 * commands: selected rows become objects, selected flag columns become result fields, and both
 * lists go to the plot maker together with a grouping mode. The menu's enabled state comes from
 * the sizes of those same lists, so the commands offered agree with what MakePlot would be given.
 */
#include "stability/forms/TSResultInputGrid.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/PSElement.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "stability/records/TSResultSelection.h"

namespace ky {

namespace {

using K = TTSResultInputKind;

// Zone leaves the switch and shares the last return, so a class is returned on every path.
const TKyObjectClass* RecordClassOf(K kind) {
  switch (kind) {
    case K::Gen: return &TGen::StaticClass();
    case K::Bus: return &TBus::StaticClass();
    case K::Load: return &TBusLoad::StaticClass();
    case K::ACLine: return &TTRLine::StaticClass();
    case K::DCLine: return &TDCLine::StaticClass();
    case K::Area: return &TArea::StaticClass();
    case K::Zone: break;
  }
  return &TZone::StaticClass();
}

// A default column: field, location, width (0: the grid's), decimals, digits.
struct TColumn {
  // Members left out of a braces list take these defaults: {91, 0, 50} is field 91 at location 0,
  // 50 wide, with no decimals and 8 digits, and {1} also takes the grid's width.
  std::uint16_t Field;
  int Location = 0;
  int Width = 0;
  int Decimals = 0;
  int Digits = 8;
};

std::vector<TColumn> DefaultColumns(K kind) {
  std::vector<TColumn> c;
  // Appends fields that need only the defaults. It adds to what is already in the list, so it must
  // follow an assignment to c, which would otherwise wipe it.
  const auto flags = [&c](std::initializer_list<std::uint16_t> fields) {
    for (std::uint16_t f : fields) c.push_back({f});
  };
  switch (kind) {
    case K::Gen:
      c = {{1}, {2}, {91, 0, 50}};
      flags({34, 2241, 2231, 2834, 2232, 2234, 2235, 2886, 2236, 2237, 2238, 2545, 2243, 2242, 2244, 2558, 2245});
      break;
    case K::Bus:
      flags({1, 2, 34, 2241, 2239, 2240, 2833, 2599, 2600, 2601, 2602, 2559});
      break;
    case K::Load:
      c = {{1}, {2}, {34}, {70, 0, 50}};
      flags({2241, 2601, 2602, 2804, 2239, 2240, 2805, 2806, 2807});
      break;
    case K::ACLine:
      // Location tells repeated fields apart: {1, 0} and {1, 1} are two separate columns of field
      // 1.
      c = {{1, 0, 80, 1, 9}, {2, 0, 80, 1, 9}, {1, 1, 80, 1, 9}, {2, 1, 80, 1, 9}, {118, 0, 50, 1, 9}, {2241}};
      // Eight fields, of which the fourth and the eighth, 2890 and 2894, get one decimal and the
      // others none.
      for (std::uint16_t f = 2887; f <= 2894; ++f) c.push_back({f, 0, 0, f == 2890 || f == 2894 ? 1 : 0});
      break;
    case K::DCLine:
      c = {{166, 0, 0, 1, 9}, {1, 0, 80, 1, 9}, {2, 0, 80, 1, 9}, {1, 1, 80, 1, 9}, {2, 1, 80, 1, 9}, {167, 0, 0, 1, 9},
           {2241}};
      for (std::uint16_t f = 2895; f <= 2904; ++f) c.push_back({f});
      break;
    case K::Area: flags({33, 34, 2241, 2963, 2964, 2965, 2966}); break;
    case K::Zone: flags({36, 37, 2241, 2971, 2972, 2973, 2974}); break;
  }
  return c;
}

}  // namespace

TKyTSResultInputGrid::TKyTSResultInputGrid(TPowerSystem* ps, TTSResultInputKind kind, int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, RecordClassOf(kind), ps, nullptr), kind_(kind) {}

// Asks the case for the elements at each call and keeps no list; without a case there are no rows.
std::vector<TKyObject*> TKyTSResultInputGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TPSElement* e : TSResultSelectionElements(*ps, kind_)) list.push_back(e);
  return list;
}

void TKyTSResultInputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {}, defaultColumnWidth_, true);
  for (const TColumn& c : DefaultColumns(kind_))
    layout.AddColumn(c.Field, c.Location, false, c.Width > 0 ? c.Width : defaultColumnWidth_, c.Decimals, c.Digits);
}

std::string TKyTSResultInputGrid::PasteID() const {
  // Indexed by the numeric value of the kind, so the names must stay in the order of the enum and
  // a new kind needs an entry here. Index 3 gives "Transient Stability AC Line Results to Save".
  static const char* const names[] = {"Generator", "Bus", "Load", "AC Line", "DC Line", "Area", "Zone"};
  return std::string("Transient Stability ") + names[static_cast<int>(kind_)] + " Results to Save";
}

std::vector<TKyObject*> TKyTSResultInputGrid::SelectedObjects() const {
  std::vector<TKyObject*> objects;
  const TKyGridRect& s = Selection();
  // Row 0 is never taken, and rows without a record are skipped, so the result can be shorter than
  // the selection.
  for (int row = std::max(s.Top, 1); row <= s.Bottom; ++row)
    if (TKyObject* record = GetRecord(row)) objects.push_back(record);
  return objects;
}

std::vector<std::uint16_t> TKyTSResultInputGrid::SelectedResultFields() const {
  std::vector<std::uint16_t> fields;
  const TTSResultInputClass& cls = TTSResultInputClassOf(kind_);
  const TKyGridRect& s = Selection();
  // A column that selects no result maps to 0 and drops out, so key columns may be part of the
  // selection.
  for (int col = std::max(s.Left, 1); col <= s.Right; ++col)
    if (const std::uint16_t field = cls.SaveFieldToResultField(FieldTypeOfColumn(col)); field != 0) fields.push_back(field);
  return fields;
}

TTSMakePlotCommands TKyTSResultInputGrid::MakePlotCommands() const {
  return TSMakePlotCommands(static_cast<int>(SelectedObjects().size()), static_cast<int>(SelectedResultFields().size()));
}

void TKyTSResultInputGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  TKyMenuItem& menu = LocalMenu();
  // Inserting item 0 at index 0, item 1 at 1 and item 2 at 2 keeps the three in mode order and
  // pushes the standard items down. The mode is captured by value because the loop variable is
  // gone when the command runs.
  for (int mode = 0; mode < 3; ++mode)
    menu.Insert(mode, kMakePlotItems[mode], UTF8ToWide(kMakePlotItems[mode]), [this, mode] { MakePlot(mode); });
}

void TKyTSResultInputGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_PantoObjectonOpenOnelines"}, false);
}

void TKyTSResultInputGrid::UpdateExtraMenuItems() {
  TKyElementStringGrid::UpdateExtraMenuItems();
  const TTSMakePlotCommands commands = MakePlotCommands();
  // Must be in the same mode order as kMakePlotItems, since one index reads both.
  const bool enabled[3] = {commands.Plain, commands.ByField, commands.ByObject};
  for (int mode = 0; mode < 3; ++mode)
    if (TKyMenuItem* item = MenuItem(kMakePlotItems[mode])) item->Enabled = enabled[mode];
}

// Reads the selection at the moment of the call. It returns null without a case or plot list, or
// when no plot results, and PlotMade then stays silent.
TKyPlot* TKyTSResultInputGrid::MakePlot(int mode) {
  TPowerSystem* ps = GetPowerSystem();
  TKyTSPlotList* list = ps != nullptr ? TSPlotList(ps->TSSolution()) : nullptr;
  if (list == nullptr) return nullptr;
  TKyPlot* plot = TSMakePlot(*list, SelectedObjects(), SelectedResultFields(), mode);
  if (plot != nullptr && PlotMade) PlotMade(*plot);
  return plot;
}

}  // namespace ky
