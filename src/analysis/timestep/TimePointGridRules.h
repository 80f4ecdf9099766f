// What the time point grids of the time-step window do to the time point list, apart from
// showing it: the pages of the grids (grid id, paste identifier, matrix field and union),
// the rule that enables their local menu commands, inserting new time points, the keys of
// pasted rows, emptying a point's data of a page, scaling and deriving matrix columns, and
// moving the average marginal costs of chosen time points into the buses. The grids of the
// window call these; so can a script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"

namespace ky {

class TKyObject;
class TKyOPFTimePoint;

enum class TKyTimePointPage : int {
  Summary, LoadMW, LoadMvar, GenMW, GenMaxMW, GenFinalMW, GenUnconstrainedMW, GenDeltaMW,
  LineStatus, AreaLoads, ZoneLoads, BusLMP,
  // The results of the solved points: their costs and counts, then one column per binding
  // line, interface or contingency of the run.
  ResultsSummary, BindingLines, BindingInterfaces, BindingContingencies,
  // The custom results a run keeps, one page per kind in the order of TKyCustomResultKind:
  // one column per (object, field) of the kind's definition.
  CRArea, CRBus, CRGen, CRInterface, CRLine, CRSuperArea, CRZone, CRTransformer, CRInjectionGroup, CROwner
};
inline constexpr int KyTimePointPageCount = 26;
// Whether the page shows the results of solved points (its Delete takes whole points).
inline bool KyIsResultPage(TKyTimePointPage page) { return page >= TKyTimePointPage::ResultsSummary; }
// The pages whose Show Dialog opens a point's binding elements.
inline bool KyIsBindingPage(TKyTimePointPage page) {
  return KyIsResultPage(page) && page <= TKyTimePointPage::BindingContingencies;
}
// The custom result page of a kind and the kind of a page (-1: not a custom result page).
inline TKyTimePointPage KyCustomResultPage(TKyCustomResultKind kind) {
  return static_cast<TKyTimePointPage>(static_cast<int>(TKyTimePointPage::CRArea) + static_cast<int>(kind));
}
inline int KyCustomResultKindOf(TKyTimePointPage page) {
  return page >= TKyTimePointPage::CRArea ? static_cast<int>(page) - static_cast<int>(TKyTimePointPage::CRArea) : -1;
}

struct TKyTimePointPageInfo {
  TKyTimePointPage Page;
  const char* Caption;
  int GridId;
  int ColumnWidth;
  // 0 for the summary grid.
  int MatrixField;
  const char* MatrixVariable;
  TKyTimePointUnion Union;
  const char* PasteID;
  bool DeleteColumn;
  bool InsertScaleColumn;
};
const TKyTimePointPageInfo& KyTimePointPageInfo(TKyTimePointPage page);
// The number of matrix columns of the page (0 without a list or a matrix).
int KyTimePointMatrixColumns(TKyTimePointPage page, const TKyOPFTimePointList* list);

// The local menu of a time point grid at right-click.
struct TKyTimePointMenu {
  bool Delete = true;
  bool Insert = true;
  bool ChangeTime = true;
  bool Apply = true;
  bool Solve = true;
  bool DeleteColumn = true;
  bool InsertScaleColumn = true;
};
// One rule for every time point grid: while the list is empty or running, the commands that
// change columns and Delete are off; in test and study mode (FormMode below 100) the
// commands that change the list (Delete, Insert, Change Time and both column commands) are
// off, and Apply and Solve are on only in study mode.
TKyTimePointMenu KyTimePointMenuState(TKyTimePointPage page, const TKyOPFTimePointList* list,
                                      std::uint8_t formMode);

// The first time "Insert Time Points" offers: today at 00:00 for an empty list, otherwise one
// hour after the last point.
double KyFirstInsertTime(const TKyOPFTimePointList& list, double now);
// Adds Count points from First, Hours:Minutes:Seconds apart (a time already there gives the
// list's message and keeps its point); answers how many were added.
int KyInsertTimePoints(TKyOPFTimePointList& list, double first, int count, int hours, int minutes,
                       int seconds);

// The hour of a pasted row as a fraction of a day: a time of day ("13:00:00", "1 PM") or a
// whole number of hours; nullopt when it is neither.
std::optional<double> KyPastedHour(std::string_view text);
// The date of a pasted row (leading characters other than 1 to 9 dropped); nullopt when it
// cannot be read.
std::optional<double> KyPastedDate(std::string_view text);
// The point a pasted row addresses; a point is made for a time not in the list only when
// MayCreate (Created tells). Null, with the reason, for a row that addresses none.
TKyOPFTimePoint* KyPasteTimePoint(TKyOPFTimePointList& list, std::string_view dateText,
                                  std::string_view hourText, bool mayCreate, bool& created,
                                  std::string& reason);

// Delete on a page: the point's data of that page is emptied (the point stays), or on the
// summary and marginal cost pages the point goes. True when the point went.
bool KyDeleteTimePointRow(TKyOPFTimePointList& list, TKyTimePointPage page, TKyOPFTimePoint& point);

// Delete Column: the object's entry leaves the page's per-point list of each point (the
// generator pages: both the MW and the maximum-output lists); the unions are rebuilt.
void KyDeleteTimePointColumn(TKyOPFTimePointList& list, TKyTimePointPage page,
                             const std::vector<TKyOPFTimePoint*>& points, const TKyObject* object);

// "Insert New Line Column": every point without an entry for the branch gets one with the
// branch's present status.
void KyInsertLineColumn(TKyOPFTimePointList& list, const std::vector<TKyOPFTimePoint*>& points, TKyObject* branch);

// "Set All to Gen Max MW" (AsGenerated false: every point uses the generator's case maximum)
// and "Set All to Gen Actual MW" (each point's maximum is its MW).
void KySetAllGenMaxMW(const std::vector<TKyOPFTimePoint*>& points, TKyObject* gen, bool asGenerated);

// Insert/Scale Column. Action 0 scales the current column, 1 only the rows Top to Bottom
// (1-based in the order of Points), 2 derives a new column for each chosen object from the
// current one. LoadScaling: 0 MW and Mvar, 1 MW, 2 Mvar.
struct TKyColumnScaling {
  int Action = 0;
  double Factor = 1;
  int LoadScaling = 0;
  int TopRow = 0;
  int BottomRow = 0;
  TKyObject* Current = nullptr;
  std::vector<TKyObject*> Chosen;
};
void KyScaleTimePointColumn(TKyOPFTimePointList& list, TKyTimePointPage page,
                            const std::vector<TKyOPFTimePoint*>& points, const TKyColumnScaling& scaling);

// The average marginal cost of every bus of the list's marginal cost union over the points
// that hold a value for it; buses outside the union keep theirs, a bus without any value
// keeps its own. Answers the buses set.
int KyTransferAverageLMPs(TKyOPFTimePointList& list, const std::vector<TKyOPFTimePoint*>& points);

// The new-column list of the Insert/Scale Column dialog: objects added once each (by
// object, not by their shown text), shown as lines sorted by text.
class TKyNewColumnList {
 public:
  // False when the object is there already.
  bool Add(TKyObject* object, std::string text);
  // Removes the objects of the lines (0-based, of Lines()).
  void RemoveLines(const std::vector<int>& lines);
  std::vector<std::string> Lines() const;
  // The i-th object in line order; null outside.
  TKyObject* ChosenObject(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  struct TItem {
    TKyObject* Object;
    std::string Text;
  };
  std::vector<TItem> Sorted() const;
  std::vector<TItem> items_;
};

// "Delete All" of the window: asks (Yes/No) to delete the schedules and subscriptions, then
// separately whether to free the case's MW transactions, then whether to delete the time
// points. Answers whether the time points went.
bool KyDeleteAllTimeData(TPowerSystem& ps);

}  // namespace ky
