// The time point grids of the time-step window: rows are the case's time points in time
// order; the summary page shows the points' own fields, the input and result pages one
// matrix column per object of the page's union (loads, generators, branches, areas, zones,
// buses with marginal costs). What their commands do to the list is TimePointGridRules.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/timestep/TimePointGridRules.h"
#include "analysis/timestep/TimeStepResultsSummary.h"
#include "grids/CaseGridPS.h"

namespace ky {

// What a time point grid needs of the window it stands on.
class IKyTimePointGridOwner {
 public:
  virtual ~IKyTimePointGridOwner() = default;
  virtual std::uint8_t FormMode() const = 0;
  // The New Timepoint dialog: the first time and the interval preset; false on Cancel.
  virtual bool AskNewTimePoints(double& first, int& count, int& hours, int& minutes, int& seconds) = 0;
  // The list gained or lost points: every grid, the time boxes and the buttons refresh, and
  // after an insert the run is reset.
  virtual void TimePointsChanged(bool reset) = 0;
  // "Solve Timepoint": reset, then a single point at the 1-based index.
  virtual void SolveTimePointAt(int index) = 0;
  // The Insert/Scale Column dialog, preset from Scaling (its action, load scaling and the
  // current column's object); false on Cancel.
  virtual bool AskColumnScaling(TKyTimePointPage /*page*/, TKyColumnScaling& /*scaling*/) { return false; }
  // The Change Timepoint Time dialog on the point's time; false on Cancel.
  virtual bool AskPointTime(double& /*time*/) { return false; }
  // The Choose a Line dialog starting on the branch; the chosen branch (null: none).
  virtual TKyObject* AskLine(TKyObject* /*branch*/) { return nullptr; }
  // The Binding Elements dialog on the 1-based point; its modal result.
  virtual int ShowBindingDialog(int /*position*/) { return 0; }
  // The results transfer dialog; false on Cancel.
  virtual bool AskCustomTransfer(TKyCustomTransferKind& /*kind*/, bool& /*selectedOnly*/, double& /*threshold*/) {
    return false;
  }
};

class TKyOPFTimePointGrid : public TKyStringGridPS {
 public:
  TKyOPFTimePointGrid(TPowerSystem* ps, TKyTimePointPage page, TKyStringGridCust* layout = nullptr);

  TKyTimePointPage Page() const { return page_; }
  const TKyTimePointPageInfo& Info() const { return KyTimePointPageInfo(page_); }
  void SetOwner(IKyTimePointGridOwner* owner) { owner_ = owner; }
  IKyTimePointGridOwner* Owner() const { return owner_; }
  // The mode the menu rule uses (the owner's when there is one).
  std::uint8_t Mode() const;

  std::string PasteID() const override { return Info().PasteID; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  void SetLocalMenuOptions() override;
  void AddLocalMenuItems() override;
  bool PrepareLocalMenu() override;
  void DoInsert() override;
  // The result pages: the binding elements of the current row's point.
  void DoShowDialog() override;
  bool DeleteRecords(std::vector<TKyObject*>& records) override;
  // A pasted row addresses the point of its Date and Hour; a point is made for a new time
  // only in full use (a test or a study does not change the list).
  TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind, std::string& reason, bool& created,
                            bool& found) override;
  void AfterPaste(int pasted, int created) override;
  // Delete Column of the input pages: the column's object leaves every shown point.
  bool DeleteOneColumnData(int col) override;
  void AfterDeleteColumns() override;
  // Headers name the object of each matrix column.
  std::u16string GetColHeader(int col) const override;

  // The time point of a data row (null outside); the points in display order.
  TKyOPFTimePoint* PointOfRow(int row) const;
  std::vector<TKyOPFTimePoint*> ShownPoints() const;
  // "Apply Timepoint", "Solve Timepoint" on the current row.
  void ApplyTimePoint();
  void SolveTimePoint();
  // The object of a column (the current one) of a matrix page (null elsewhere).
  TKyObject* ColumnObject(int col) const;
  TKyObject* CurrentColumnObject() const { return ColumnObject(CurrentCol()); }
  // "Insert/Scale Column" of the load, generator, area and zone pages; "Insert New Line
  // Column" of the line status page.
  void InsertScaleColumn();
  // "Transfer Average LMPs to Bus Record" over the selected rows (asks first).
  void TransferAverageLMPs();
  // "Set All to Gen Max MW" (AsGenerated false) and "Set All to Gen Actual MW" of the Gen Max
  // MW page's current column (asks first).
  void SetAllGenMaxMW(bool asGenerated);
  // "Change Timepoint Time" of the current row's point.
  void ChangeTimePointTime();
  // The row (and on the load and marginal cost pages the column) that the time point grids
  // share: left behind by one grid, taken up by the next one entered.
  void SavePosition() const;
  void RestorePosition();

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TKyOPFTimePointList* List() const;
  TKyTimePointUnion ColumnUnion() const;
  void AddResultColumns(TKyStringGridCust& layout) const;
  TKyTimePointPage page_;
  IKyTimePointGridOwner* owner_ = nullptr;
  int lastAction_ = 0;
  int lastLoadScaling_ = 0;
};

// A grid of one page, as the window makes it.
template <TKyTimePointPage PageOfGrid>
class TKyOPFTimePointPageGrid : public TKyOPFTimePointGrid {
 public:
  explicit TKyOPFTimePointPageGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr)
      : TKyOPFTimePointGrid(ps, PageOfGrid, layout) {}
};

// The result pages of solved points: costs and counts, then one matrix column per binding
// line, interface or contingency of the run.
using TKyOPFTimePointResultGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::ResultsSummary>;
using TKyOPFTimePointResultBindLineGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::BindingLines>;
using TKyOPFTimePointResultBindInterfaceGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::BindingInterfaces>;
using TKyOPFTimePointResultBindCTGGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::BindingContingencies>;

// The custom results of one kind; a grid made with the transfer menu can write the results
// back into the case (TransferResults; nothing in this class).
class TKyOPFTimePointCustomResultGrid : public TKyOPFTimePointGrid {
 public:
  TKyOPFTimePointCustomResultGrid(TPowerSystem* ps, TKyTimePointPage page, bool showTransferMenu,
                                  TKyStringGridCust* layout = nullptr);
  void AddLocalMenuItems() override;
  bool PrepareLocalMenu() override;
  // The results of the rows (the selected ones or all) written back; the rows processed.
  virtual int TransferResults(TKyCustomTransferKind /*kind*/, bool /*selectedOnly*/, double /*threshold*/) {
    return 0;
  }
  // The average, minimum and maximum items (after a question; a log line after) and the
  // Custom Transfer item (the dialog's choice, no question).
  void TransferItem(TKyCustomTransferKind kind);
  void CustomTransfer();
  bool ShowTransferMenu() const { return showTransferMenu_; }

 protected:
  std::vector<TKyOPFTimePoint*> TransferPoints(bool selectedOnly) const;

 private:
  bool showTransferMenu_;
};

// The bus custom results: the transfer writes the MW marginal cost statistic of the current
// column's field into every bus of the definition.
class TKyOPFTimePointCustomResultBusGrid : public TKyOPFTimePointCustomResultGrid {
 public:
  explicit TKyOPFTimePointCustomResultBusGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr)
      : TKyOPFTimePointCustomResultGrid(ps, TKyTimePointPage::CRBus, true, layout) {}
  int TransferResults(TKyCustomTransferKind kind, bool selectedOnly, double threshold) override;
};
using TKyOPFTimePointCustomResultAreaGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::CRArea>;
using TKyOPFTimePointCustomResultGenGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::CRGen>;
using TKyOPFTimePointCustomResultInjectionGroupGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::CRInjectionGroup>;
using TKyOPFTimePointCustomResultInterfaceGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::CRInterface>;
using TKyOPFTimePointCustomResultLineGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::CRLine>;
using TKyOPFTimePointCustomResultOwnerGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::CROwner>;
using TKyOPFTimePointCustomResultSAGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::CRSuperArea>;
using TKyOPFTimePointCustomResultZoneGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::CRZone>;
using TKyOPFTimePointCustomResultXFGrid = TKyOPFTimePointPageGrid<TKyTimePointPage::CRTransformer>;

// The grid of a page (its own class for the result pages) on the program's layout of the
// page's grid id, not yet constructed.
std::unique_ptr<TKyOPFTimePointGrid> KyMakeTimePointGrid(TPowerSystem* ps, TKyTimePointPage page);

}  // namespace ky
