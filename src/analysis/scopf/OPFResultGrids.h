// The OPF result grids of the case information displays: OPF areas, buses, zones, DC lines,
// loads and generators. Each is the grid of its object kind with its own default columns,
// record type name and help topic; the area and generator grids add the menu items that open
// the cost curve windows through the window hooks below (the forms layer sets them).
#pragma once

#include <functional>
#include <string>

#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/GroupGrids.h"

namespace ky {

class TArea;
class TGen;
class TPowerSystem;

// The menu keys of the cost curve commands.
inline constexpr const char* KyPmiGenICCurves = "KYS_PMI_GenICCurves";
inline constexpr const char* KyPmiGraphPiecewiseLinearMarginalCostCurve =
    "KYS_PMI_GraphPiecewiseLinearMarginalCostCurve";

// "OPF Area Records": the area grid with the OPF columns; its incremental cost curve item
// opens the area's generator curves with the bid-curve flag set.
class TKyOPFAreaStringGrid : public TKyAreaStringGrid {
 public:
  explicit TKyOPFAreaStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "OPF Area Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  // Opens the curves of the current area; false when no row holds an area or no window hook.
  bool ShowAreaCurves();
  // The Plot item of the area grid opens the same window.
  void ShowGenICCurves() override { ShowAreaCurves(); }
  // The window of the area's generator incremental cost curves (area, bid-curve flag).
  std::function<void(TArea&, bool bidFlag)> ShowGeneratorCurves;
};

// "OPF Bus Records": number, name, area and the three marginal costs. Insert is hidden.
class TKyOPFBusStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyOPFBusStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "OPF Bus Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
};

// "OPF zone Records": the zone's lambda statistics.
class TKyOPFzoneStringGrid : public TKyZoneStringGrid {
 public:
  explicit TKyOPFzoneStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "OPF zone Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// "OPF DC Line Records": the DC lines with their LP control and set points.
class TKyOPFDCLStringGrid : public TKyDCLStringGrid {
 public:
  explicit TKyOPFDCLStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "OPF DC Line Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The DC line dialog of the selected line, modally on its "OPF" page; the grid is
  // reloaded afterwards.
  void DoShowDialog() override;
};

// The load grid with the OPF columns of loads bid as controls.
class TKyOPFLoadStringGrid : public TKyLoadStringGrid {
 public:
  explicit TKyOPFLoadStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// The generator grid with the OPF columns; its marginal cost curve item opens the
// incremental cost curve of the current generator's bid curve.
class TKyOPFGenStringGrid : public TKyGenStringGrid {
 public:
  explicit TKyOPFGenStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  // Opens the curve of the current generator; false when it has no bid point (nothing opens).
  bool ShowMarginalCostCurve();
  // The generator curve window (generator, curve kind, bid-curve flag, opener title).
  std::function<void(TGen&, int kind, bool bidFlag, const std::u16string& title)> ShowGenCurve;
};

// "OPF Phase Shifter Records": the phase shifters with their LP phase.
class TKyOPFPSStringGrid : public TKyXFStringGrid {
 public:
  explicit TKyOPFPSStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "OPF Phase Shifter Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// "OPF Super Area Records": the super areas with their OPF sums and lambdas.
class TKyOPFSuperAreaStringGrid : public TKySuperAreaStringGrid {
 public:
  explicit TKyOPFSuperAreaStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "OPF Super Area Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// "OPF Variable Records": the OPF variables of the case's three lists, list after list.
class TKyOPFVarStringGrid : public TKyStringGridPS {
 public:
  explicit TKyOPFVarStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75);
  std::string PasteID() const override { return "OPF Variable Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The case's file name, a blank, the case's mode caption and the record type name.
  std::u16string Caption() const;
  std::u16string GetPrintTitle() const override { return Caption(); }

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

// The reserve results: generators and loads with their reserve amounts, limits and prices
// by reserve kind (locations 0 regulating, 1 spinning, 2 supplemental); areas, zones and
// super areas with their reserve requirements and results.
class TKyOPFReserveGenStringGrid : public TKyGenStringGrid {
 public:
  explicit TKyOPFReserveGenStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyOPFReserveLoadStringGrid : public TKyLoadStringGrid {
 public:
  explicit TKyOPFReserveLoadStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyOPFReserveAreaStringGrid : public TKyAreaStringGrid {
 public:
  explicit TKyOPFReserveAreaStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyOPFReserveZoneStringGrid : public TKyZoneStringGrid {
 public:
  explicit TKyOPFReserveZoneStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyOPFReserveSuperAreaStringGrid : public TKySuperAreaStringGrid {
 public:
  explicit TKyOPFReserveSuperAreaStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// The branches of the OPF constraints display: none while line MVA enforcement is off;
// otherwise every branch (in case order) that passes the view settings of the case's OPF
// state (only violations; only branches in an area whose line limits the OPF enforces).
// The grid keeps a fingerprint of its record set: a reload that changes the set resets the
// selection, one that keeps it keeps the selection.
class TKyOPFLineStringGrid : public TKyLineStringGrid {
 public:
  explicit TKyOPFLineStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  bool IncludeRecord(TTRLine& branch) const override;
  // The area/zone filter applies only while both the layout and the case's view ask for it.
  bool AppliesAreaZoneFilter() const override;
  void RefreshData() override;
  std::uint64_t Fingerprint() const { return fingerprint_; }

 private:
  std::uint64_t fingerprint_ = 0;
};

// The interfaces (Nomogram: the nomogram interfaces) of the OPF constraints display: every
// interface of exactly that kind, only the violated ones when the view says so. Its
// fingerprint works as the branch grid's.
class TKyOPFInterfaceStringGrid : public TKyStringGridPS {
 public:
  TKyOPFInterfaceStringGrid(TPowerSystem* ps, bool nomogram, int defaultColumnWidth = 75);
  bool Nomogram() const { return nomogram_; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void RefreshData() override;
  std::uint64_t Fingerprint() const { return fingerprint_; }
  bool AppliesAreaZoneFilter() const override;

 protected:
  // Also the display filter (the area/zone filter as for the branches).
  std::vector<TKyObject*> SourceRecords() override;

 private:
  bool nomogram_;
  std::uint64_t fingerprint_ = 0;
};

}  // namespace ky
