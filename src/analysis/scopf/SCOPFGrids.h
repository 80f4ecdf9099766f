// The grids of the security-constrained OPF and of the LP under it: the post-contingency
// candidates of the case's run, the LP variables (all or the basic ones), the tableau rows
// with the full tableau or the basis matrix, the control sensitivities of a variable key list
// and the buses' marginal price details and marginal controls. They are case grids of the
// grid framework; the windows that show them (analysis/scopf/forms) give them the dialogs
// they open through the hooks below.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TCtgRec;
struct TKyOPFCTGViolation;
class TLPTableau;
class TLPVariableKeyList;
class TTRLine;

// Saved layout ids of the grids.
inline constexpr int KyGridSCOPFCTGViolations = 1510;
inline constexpr int KyGridLPVariables = 1512;
inline constexpr int KyGridLPBasicVariables = 1513;
inline constexpr int KyGridLPConstraints = 1514;
inline constexpr int KyGridOPFBusMWInfo = 1515;
inline constexpr int KyGridOPFBusMarginalControls = 1516;

// The layouts the dialogs opened from the LP grids show their grids through: the variable
// dialog's cost segments and its two reduced-cost grids, the row dialog's marginal-cost and
// control-sensitivity grids. The grid that opens a dialog keeps them, so that what the user
// changes in a dialog's grid stays for the next dialog it opens.
inline constexpr int KyLayoutLPCostSegments = 2000;
inline constexpr int KyLayoutLPReducedCostByRow = 2001;
inline constexpr int KyLayoutLPReducedCostByBasic = 2002;
inline constexpr int KyLayoutLPRowMarginalCost = 2010;
inline constexpr int KyLayoutLPRowControlSense = 2011;

// Makes the program's layouts of these grids (once; nothing without a layout factory).
void RegisterSCOPFGridLayouts();

// The candidates of the case's security-constrained OPF run that pass the display filter, in
// list order. The grid reloads when marked or when the list was rebuilt since its last load.
class TKyLPOPFCTGViolGrid : public TKyStringGridPS {
 public:
  explicit TKyLPOPFCTGViolGrid(TPowerSystem* ps, int defaultColumnWidth = 75);
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The contingency and violated-object items need a record in the current row.
  void UpdateExtraMenuItems() override;
  std::string PasteID() const override { return "SCOPF Contingency Analysis Violations"; }
  // The case's file name, a blank, the case's mode caption and the record type name; also the
  // title the grid prints under.
  std::u16string Caption() const;
  std::u16string GetPrintTitle() const override { return Caption(); }
  // The candidate of the current row and its place in the run's list (-1 without one).
  TKyOPFCTGViolation* CurrentViolation() const;
  int CurrentViolationIndex() const;

  // The dialogs the local menu opens (the front end sets them; nothing happens without).
  std::function<void(int violationIndex)> ShowSensitivities;
  std::function<void(TCtgRec& contingency)> ShowContingency;
  std::function<void(TTRLine& branch)> ShowBranch;
  // Show dialog: the control sensitivities of the current row's candidate.
  void DoShowDialog() override;
  void ShowContingencyDialog();
  // Opens the branch dialog when the violated element is a branch; false otherwise.
  bool ShowViolatedObjectDialog();

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  double loadedTime_ = -1;
};

// The variables of the case's OPF tableau (BasicOnly: those in the basis), in index order.
class TLPVariableGrid : public TKyStringGridPS {
 public:
  explicit TLPVariableGrid(TPowerSystem* ps, bool basicOnly = false, int defaultColumnWidth = 75);
  bool BasicOnly() const { return basicOnly_; }
  // The variables are read again at every refresh (the tableau may have been made anew).
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::string PasteID() const override;
  // Show dialog: the variable dialog on the current row's variable (by its index).
  void DoShowDialog() override;
  std::function<void(int variableIndex)> ShowVariable;
  // The variable dialog's layouts (2000, 2001, 2002).
  std::array<TKyStringGridCust*, 3> DialogLayouts() const;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  bool basicOnly_;
  std::array<std::unique_ptr<TKyStringGridCust>, 3> dialogLayouts_;
};

// The tableau rows of the case's OPF tableau with their prices, then either the full tableau
// (one column per variable) or the basis matrix (one column per row).
class TPSLPConstraintGrid : public TKyStringGridPS {
 public:
  TPSLPConstraintGrid(TPowerSystem* ps, bool showFullTableau, int defaultColumnWidth = 75);
  bool ShowsFullTableau() const { return fullTableau_; }
  // Switches the matrix block between the full tableau and the basis matrix.
  void ToggleTableau();
  void RefreshData() override;
  void ApplyLayout(bool fillHeaders) override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void UpdateExtraMenuItems() override;
  std::string PasteID() const override { return "LP Tableau Row"; }
  // The element of the current row's constraint (null without one).
  TKyObject* CurrentConstraintElement() const;
  // The dialog of a constraint's element (the front end sets it).
  std::function<void(TKyObject& element)> ShowConstraintObject;
  // Show dialog: the row dialog on the current row (by its row number).
  void DoShowDialog() override;
  std::function<void(int rowNumber)> ShowRow;
  // The row dialog's layouts (2010, 2011).
  std::array<TKyStringGridCust*, 2> DialogLayouts() const;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  std::array<std::unique_ptr<TKyStringGridCust>, 2> dialogLayouts_;
  TLPTableau* Tableau() const;
  std::uint16_t MatrixFieldType() const;
  bool fullTableau_;
};

// The tableau rows of the case's OPF tableau with the inverse of the basis: one column per row,
// headed by the name of the variable basic in that row (one empty column without a tableau).
class TLPInverseOfBasisGrid : public TKyStringGridPS {
 public:
  explicit TLPInverseOfBasisGrid(TPowerSystem* ps, int defaultColumnWidth = 75);
  // The basis is refactored first, so that the inverse is that of the present basis.
  void RefreshData() override;
  void ApplyLayout(bool fillHeaders) override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
  std::string PasteID() const override { return "LP Inverse Of Basis"; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

// The variables of the case's OPF tableau with their values in each record of the solution
// trace: one column per trace record, headed by the record's name.
class TLPSolutionTraceListStringGrid : public TKyStringGridPS {
 public:
  explicit TLPSolutionTraceListStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75);
  void RefreshData() override;
  void ApplyLayout(bool fillHeaders) override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
  std::string PasteID() const override { return "LP Solution Trace"; }
  // The number of trace records of the present tableau.
  int TraceCount() const;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

// The keys of a variable key list with the value its display vector gives each.
class TLPControlSenseGrid : public TKyStringGridPS {
 public:
  TLPControlSenseGrid(TPowerSystem* ps, TLPVariableKeyList* keys, int defaultColumnWidth = 75,
                      TKyStringGridCust* layout = nullptr);
  void SetKeyList(TLPVariableKeyList* keys);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TLPVariableKeyList* keys_;
};

// The buses with their marginal prices. MW: the MW price and its energy, congestion and loss
// parts, then each tableau row's MW contribution (headed by the row's constraint); Mvar: the
// Mvar price with its congestion and loss parts, then each row's Mvar contribution (headed
// alike); MarginalControls: the MW price and each row's sensitivity (headed by the row's
// basic variable). The per-row columns follow the present tableau at each refresh; without a
// tableau there are none.
enum class TKyOPFBusPriceKind { MW, Mvar, MarginalControls };

class TKyOPFBusPriceGrid : public TKyStringGridPS {
 public:
  TKyOPFBusPriceGrid(TPowerSystem* ps, TKyOPFBusPriceKind kind, int defaultColumnWidth = 75);
  TKyOPFBusPriceGrid(TPowerSystem* ps, bool marginalControls, int defaultColumnWidth = 75)
      : TKyOPFBusPriceGrid(ps, marginalControls ? TKyOPFBusPriceKind::MarginalControls : TKyOPFBusPriceKind::MW,
                           defaultColumnWidth) {}
  TKyOPFBusPriceKind Kind() const { return kind_; }
  bool MarginalControls() const { return kind_ == TKyOPFBusPriceKind::MarginalControls; }
  // The buses' per-row values made current (the marginal costs with the parts kept), then
  // the columns rebuilt and the records reloaded. Without a tableau the grid holds no rows.
  void Prepare();
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
  std::string PasteID() const override;
  // Inspection, for tests and diagnostics: the number of per-row columns of the present layout.
  int RowColumnCount() const;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  const char* RowField() const;
  void AddRowColumns(TKyStringGridCust& layout) const;
  TKyOPFBusPriceKind kind_;
  int defaultWidth_;
  // While set (0 or more), the number of per-row columns the default layout has.
  int layoutRows_ = -1;
};

}  // namespace ky
