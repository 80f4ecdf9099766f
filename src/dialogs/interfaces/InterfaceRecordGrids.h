// The grid of the case's interfaces (one row per interface, nomograms' segment interfaces
// left out) and the grid of the segment interfaces, with the record commands of the local
// menu: relinking unlinked elements, limits from the component ratings, contingencies from
// the interfaces' contingent elements, post-contingency flows, reverse-direction interfaces
// and the automatic insertion. Insert and Show Dialog open the "Interface Dialog" through
// the case grids' dialog hook.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grids/CaseGridPS.h"

namespace ky {

class TInterface;

class TKyFGStringGrid : public TKyStringGridPS {
 public:
  // RecordClass: the class the grid reports (null: TInterface).
  explicit TKyFGStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr,
                           const TKyObjectClass* recordClass = nullptr);

  // Whether the grid lists the interface (segment interfaces are the nomogram grid's).
  virtual bool IncludeRecord(const TInterface& interface) const;

  std::string PasteID() const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  void RefreshData() override;
  void DoInsert() override;
  void DoShowDialog() override;
  // Asks first, when some interface holds unlinked elements, whether they are written too.
  void SaveAsAuxFile() override;
  // Once the file is chosen: how the elements' buses are identified (the style returns after
  // the save).
  void BeforeAuxSave() override;
  // The grid's window text: the case name, a blank, the mode caption and the paste name.
  const std::u16string& GridText() const { return gridText_; }

  // ---- Record commands ----
  void RelinkUnlinkedElements();
  // Asks (Yes, No, Cancel); Yes sets the selected interfaces' limits to the sums of their
  // components' ratings.
  void SetLimitsFromRatings();
  void CreateReverseInterfaces();
  // One contingency per interface with contingent elements, unless one with the same
  // actions exists (then two log lines); answers how many were made.
  int CreateContingencies();
  void CalculatePostContingencyFlows();
  void AutoInsertInterfaces();
  // The file commands (the file chosen through the grid front end).
  void LoadNERCBookFromCSV();
  void LoadNERCBookFromWorkbook();
  void SendNERCBookToWorkbook();
  void LoadPROMODFile();
  // Interface records in the older text format (an ".inf" file is written plain).
  void LoadInterfacesOlderFormat();
  void SaveInterfacesOlderFormat();

  // How contingencies are named: 0 the interface name, 1 name and number; none: the user
  // cancelled. Without a hook the program-wide question asks; without that the name alone.
  std::function<std::optional<int>()> ChooseContingencyNaming;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool DeleteRecord(TKyObject* record) override;
  std::vector<TInterface*> SelectedInterfaces() const;

 private:
  std::u16string gridText_;
};

// The interfaces that kept a limit track along the PV (Pv) or QV tool's last run, one matrix
// column per point of the run (none before a run); with ShowChangingOnly only those whose
// state changed.
class TKyIntTrackLimitsGrid : public TKyFGStringGrid {
 public:
  TKyIntTrackLimitsGrid(TPowerSystem* ps, bool pv, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  bool IsPV() const { return pv_; }
  bool GetShowChangingOnly() const { return showChangingOnly_; }
  void SetShowChangingOnly(bool value) { showChangingOnly_ = value; }
  bool IncludeRecord(const TInterface& interface) const override;
  void ApplyLayout(bool fillHeaders) override;
  void SetDefaultData(TKyStringGridCust& layout) override;

 private:
  bool pv_;
  bool showChangingOnly_ = false;
};
class TPVIntTrackLimitsGrid : public TKyIntTrackLimitsGrid {
 public:
  explicit TPVIntTrackLimitsGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr)
      : TKyIntTrackLimitsGrid(ps, true, columnWidth, layout) {}
};
class TQVIntTrackLimitsGrid : public TKyIntTrackLimitsGrid {
 public:
  explicit TQVIntTrackLimitsGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr)
      : TKyIntTrackLimitsGrid(ps, false, columnWidth, layout) {}
};

// The caption of the nomogram dialog (a case grid dialog request; Record the nomogram, none
// for a new one).
inline constexpr std::string_view KyNomogramDialog = "Nomogram Dialog";

// The segment interfaces of the case's nomograms: no Delete, no file, contingency or
// insertion commands; Insert opens the nomogram dialog on no nomogram.
class TNomoGramInterfaceStringGrid : public TKyFGStringGrid {
 public:
  explicit TNomoGramInterfaceStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  bool IncludeRecord(const TInterface& interface) const override;
  void SetLocalMenuOptions() override;
  void DoInsert() override;
};

// The case's nomograms; Insert and Show Dialog open the nomogram dialog.
class TNomoGramStringGrid : public TKyStringGridPS {
 public:
  explicit TNomoGramStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Nomogram"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoInsert() override;
  void DoShowDialog() override;
  // How the buses of the nomograms' elements are identified in the file.
  void BeforeAuxSave() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool DeleteRecord(TKyObject* record) override;
};

// The program-wide question how contingencies made from interfaces are named ("Interface
// Name" 0, preselected, or "Interface Name (Number)" 1; none when cancelled), installed by the
// front end.
std::function<std::optional<int>()>& KyContingencyNamingQuestion();

// The interface of the source's name followed by " (Reverse)", numbered after the largest,
// with the source's limits and each of its elements reversed; added to the case (an
// interface of that name takes the new data).
TInterface* CreateReverseInterface(TPowerSystem& ps, const TInterface& source);

// The contingencies of the interfaces' contingent elements (Naming 1: "name (number)");
// answers how many were made.
int CreateContingenciesFromInterfaces(TPowerSystem& ps, int naming);

}  // namespace ky
