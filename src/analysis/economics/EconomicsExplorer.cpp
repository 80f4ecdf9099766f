/*
 * Builds a fixed table of explorer entries, one per cost curve grid, folder or curve-point grid.
 * Three small factories fill in what differs between these kinds and leave the remaining fields at
 * their defaults, so an empty form class or a null row class marks a folder. No case is read while
 * the table is made. A count is worked out when a caller passes a power system to an entry's
 * Count.
 */
#include "analysis/economics/EconomicsExplorer.h"

#include "analysis/economics/CostCurves.h"
#include "network/buses/Gen.h"
#include "network/buses/SpecificObjectBid.h"

namespace ky {

namespace {

// The model number goes into the entry and, for a counted entry, into its counting function too,
// so the two cannot disagree.
TKyExplorerEntry CostGrid(int id, const char* name, const char16_t* path, const char* form,
                          const char* caption, int model, int help, bool counted) {
  TKyExplorerEntry e;
  e.Id = id;
  e.Name = name;
  e.Path = path;
  e.FormClass = form;
  e.CaptionKey = caption;
  e.RowClass = &TGen::StaticClass();
  e.CostModel = model;
  e.HelpContext = help;
  // The model is captured by value because the parameter is gone by the time Count runs. An
  // uncounted entry keeps an empty function, and calling that throws std::bad_function_call, so
  // test Count before use.
  if (counted) e.Count = [model](TPowerSystem& ps) { return static_cast<int>(KyGensWithCostModel(ps, model).size()); };
  return e;
}

// RowClass stays null here, so code that walks the table must check it before following the
// pointer.
TKyExplorerEntry Folder(int id, const char* name, const char16_t* path, const char16_t* caption) {
  TKyExplorerEntry e;
  e.Id = id;
  e.Name = name;
  e.Path = path;
  e.FolderCaption = caption;
  return e;
}

// Each curve class uses the same form, so RowClass tells which points a grid is for. Only the
// address of cls is kept, so the class object has to outlive the table.
TKyExplorerEntry Points(int id, const char* name, const char16_t* path, const TKyObjectClass& cls) {
  TKyExplorerEntry e;
  e.Id = id;
  e.Name = name;
  e.Path = path;
  e.FormClass = "TSpecificObjectBidStringGridForm";
  e.RowClass = &cls;
  return e;
}

}  // namespace

const std::vector<TKyExplorerEntry>& KyEconomicsExplorerEntries() {
  // Built on the first call and kept until the program ends, so callers may hold the reference. A
  // folder's path is the beginning of its children's paths: entry 108 ends in Bids, and 109 to 111
  // continue from there.
  static const std::vector<TKyExplorerEntry> entries{
      CostGrid(14, "GenCostCubic", u"Network\\Generators\\Cost Curves Cubic", "TGenCubicCostRecList",
               "KYS_BMC_GeneratorsusingCubicCostModels", 0, 2045, true),
      CostGrid(15, "GenCostLinear", u"Network\\Generators\\Cost Curves Linear", "TGenLinearCostRecList",
               "KYS_BMC_GeneratorsusingLinearCostModels", 1, 2046, true),
      CostGrid(16, "GenCostAll", u"Network\\Generators\\Cost Curves All", "TGenLinearCubicCostRecList",
               "KYS_BMC_GeneratorsusingLinearandCubicCostModels", -1, 2044, false),
      Folder(108, "BidsOPFFolder", u"Optimal Power Flow\\Bids", u"OPF Bids"),
      Points(109, "GeneratorBidOPF", u"Optimal Power Flow\\Bids\\Generator Bid Curves", TGeneratorBid::StaticClass()),
      Points(110, "LoadBidOPF", u"Optimal Power Flow\\Bids\\Load Bid Curves", TBusLoadBid::StaticClass()),
      Points(111, "StudyTransBidOPF", u"Optimal Power Flow\\Bids\\MW Transaction Bid Curves",
             TStudyTransBid::StaticClass()),
      Folder(112, "ReserveRequirementsOPFFolder", u"Optimal Power Flow\\Reserve Requirements", u"OPF Reserve"),
      Points(113, "AreaRegulatingReserveBidOPF", u"Optimal Power Flow\\Reserve Requirements\\Area Regulating Curves",
             TAreaRegulatingReserveBid::StaticClass()),
      Points(114, "AreaOperatingReserveBidOPF", u"Optimal Power Flow\\Reserve Requirements\\Area Operating Curves",
             TAreaOperatingReserveBid::StaticClass()),
      Points(115, "AreaContingencyReserveBidOPF",
             u"Optimal Power Flow\\Reserve Requirements\\Area Contingency Curves",
             TAreaContingencyReserveBid::StaticClass()),
      Points(116, "SuperAreaRegulatingReserveBidOPF",
             u"Optimal Power Flow\\Reserve Requirements\\Super Area Regulating Curves",
             TSuperAreaRegulatingReserveBid::StaticClass()),
      Points(117, "SuperAreaOperatingReserveBidOPF",
             u"Optimal Power Flow\\Reserve Requirements\\Super Area Operating Curves",
             TSuperAreaOperatingReserveBid::StaticClass()),
      Points(118, "SuperAreaContingencyReserveBidOPF",
             u"Optimal Power Flow\\Reserve Requirements\\Super Area Contingency Curves",
             TSuperAreaContingencyReserveBid::StaticClass()),
      Points(119, "ZoneRegulatingReserveBidOPF", u"Optimal Power Flow\\Reserve Requirements\\Zone Regulating Curves",
             TZoneRegulatingReserveBid::StaticClass()),
      Points(120, "ZoneOperatingReserveBidOPF", u"Optimal Power Flow\\Reserve Requirements\\Zone Operating Curves",
             TZoneOperatingReserveBid::StaticClass()),
      Points(121, "ZoneContingencyReserveBidOPF",
             u"Optimal Power Flow\\Reserve Requirements\\Zone Contingency Curves",
             TZoneContingencyReserveBid::StaticClass()),
  };
  return entries;
}

}  // namespace ky
