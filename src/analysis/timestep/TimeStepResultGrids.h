// Grids of a time-step run's results and of its schedules, for the time-step form to host:
// the binding line summaries over the whole run (a matrix of binding lines against
// contingencies, and the list of (binding line, contingency) pairs with the average, maximum
// and minimum marginal cost), whose records they own and make anew at every reload; and the
// case's schedules and schedule subscriptions, whose dialogs they open through the hooks a
// front end sets (nothing opens without one).
//
// A host makes them with the case and adds their views; KyMakeTimeStepResultGrid makes one by
// its grid id.
#pragma once

#include <functional>
#include <memory>

#include "analysis/timestep/TimeStepResultsSummary.h"
#include "grids/CaseGridPS.h"

namespace ky {

class TSchedSubscription;
class TTSSchedule;

// Saved layout ids.
inline constexpr int KyGridBindLineCTGSummaryMatrix = 168;
inline constexpr int KyGridBindLineCTGSummaryList = 202;
inline constexpr int KyGridTimeStepSchedules = 258;
inline constexpr int KyGridSchedSubscriptions = 259;

// Makes the program's layouts of these grids (once; nothing without a layout factory).
void RegisterTimeStepResultGridLayouts();

// The grid of one of the ids above, constructed and laid out; null for another id.
std::unique_ptr<TKyStringGridPS> KyMakeTimeStepResultGrid(int gridID, TPowerSystem* ps);

// The base of the two summaries: the records are made from the case's time points at every
// reload and owned until the next.
class TKyTimePointSummaryGrid : public TKyStringGridPS {
 public:
  TKyTimePointSummaryGrid(TPowerSystem* ps, int layoutID, int defaultColumnWidth);
  const TKySummaryRecords& SummaryRecords() const { return records_; }
  // The record class's headers with the case: a contingency column is named after its
  // contingency.
  std::u16string GetColHeader(int col) const override;

 protected:
  virtual TKySummaryRecords MakeRecords(const TKyOPFTimePointList* list) const = 0;
  std::vector<TKyObject*> SourceRecords() override;
  const TKyOPFTimePointList* PointList() const;

 private:
  TKySummaryRecords records_;
};

// One row per branch of the binding line union; one matrix column per binding contingency.
class TKyOPFTimePointBindLineCTGSummaryMatrixGrid : public TKyTimePointSummaryGrid {
 public:
  explicit TKyOPFTimePointBindLineCTGSummaryMatrixGrid(TPowerSystem* ps, int defaultColumnWidth = 75);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  std::string PasteID() const override { return "Timepoint Binding Line Summary Matrix"; }

 protected:
  TKySummaryRecords MakeRecords(const TKyOPFTimePointList* list) const override;
};

// One row per (binding line, contingency) pair that occurred.
class TKyOPFTimePointBindLineCTGSummaryListGrid : public TKyTimePointSummaryGrid {
 public:
  explicit TKyOPFTimePointBindLineCTGSummaryListGrid(TPowerSystem* ps, int defaultColumnWidth = 75);
  void SetDefaultData(TKyStringGridCust& layout) override;
  std::string PasteID() const override { return "Timepoint Binding Line Summary List"; }

 protected:
  TKySummaryRecords MakeRecords(const TKyOPFTimePointList* list) const override;
};

// The case's schedules, in list order. Delete takes a schedule's subscriptions too (after
// one question); Insert and Show Dialog open the schedule dialog.
class TKyScheduleStringGrid : public TKyStringGridPS {
 public:
  explicit TKyScheduleStringGrid(TPowerSystem* ps, int defaultColumnWidth = 80);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void RefreshData() override;
  std::string PasteID() const override { return "Schedules"; }
  void DoInsert() override;
  void DoShowDialog() override;
  // The schedule dialog: new or on the schedule at Index (from 1); the modal result.
  std::function<int(TPowerSystem& ps, bool isNew, int index)> ShowScheduleDialog;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool DeleteRecord(TKyObject* record) override;
};

// The case's schedule subscriptions, in list order; an inactive subscription's row cannot be
// edited.
class TKySchedSubscriptionStringGrid : public TKyStringGridPS {
 public:
  explicit TKySchedSubscriptionStringGrid(TPowerSystem* ps, int defaultColumnWidth = 80);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void RefreshData() override;
  std::string PasteID() const override { return "Schedule Subscription"; }
  int DisabledReason(int row, std::uint16_t fieldType, int location, std::string& reason) const override;
  void DoInsert() override;
  void DoShowDialog() override;
  // The subscription dialog: new or on the subscription at Index (from 1); the modal result.
  std::function<int(TPowerSystem& ps, bool isNew, int index)> ShowSubscriptionDialog;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool DeleteRecord(TKyObject* record) override;
};

}  // namespace ky
