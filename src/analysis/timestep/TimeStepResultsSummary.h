// What the results pages of a time-step run derive from the stored points: the binding line
// summaries over the whole run (one record per binding branch, or per binding branch and
// contingency with the average, maximum and minimum marginal cost), the write-back of bus
// custom results into the case's buses, and the memory estimate of a custom result choice.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/timestep/TimePointBinding.h"

namespace ky {

class TKyOPFTimePointList;
class TKyOPFTimePoint;

using TKySummaryRecords = std::vector<std::unique_ptr<TKyTimePointSummaryObject>>;

// One record per branch of the list's binding line union, in union order, with zero values
// and no contingency. None without a list.
TKySummaryRecords BindingLineSummaryMatrixRecords(const TKyOPFTimePointList* list);

// One record per (binding branch, contingency) pair that occurred: branches in union order,
// within a branch the contingencies in the order of BindingContingencyNames (names compared
// without regard to letter case; a name that differs from an earlier one only in case is the
// same contingency). Count, sum, maximum and minimum are kept in single precision. Branches
// binding somewhere but not in the union give no records.
TKySummaryRecords BindingLineSummaryListRecords(const TKyOPFTimePointList* list);

// What the bus custom results write back into the buses' MW marginal costs.
enum class TKyCustomTransferKind : int { Average, Minimum, Maximum, TimesAbove, TimesBelow };

// Writes, for the bus custom result column Column (1-based matrix column), the chosen
// statistic over the points Points into every bus of the bus definition: only when the
// column's field is the bus MW marginal cost (29); every such bus then has a valid marginal
// cost. A value beyond the end of a point's vector counts as 0. The answer is the number of
// points processed, or 1 when the column names no bus (nothing changes).
int TransferBusCustomResults(TKyOPFTimePointList& list, int column, const std::vector<TKyOPFTimePoint*>& points,
                             TKyCustomTransferKind kind, double threshold);

// The question before an average, minimum or maximum write-back over Rows selected rows, and
// the log line after Count rows were processed.
std::u16string TransferConfirmationText(TKyCustomTransferKind kind, int rows);
std::u16string TransferLogText(int count);

// The megabytes that custom results need: the sum over the kinds of objects x fields, times
// 4 bytes and the number of points, over 1e6, rounded to the nearest whole number (halves to
// the even one).
long long CustomResultsMemoryMB(const std::vector<long long>& objects, const std::vector<long long>& fields,
                                long long points);
// Whether the estimate needs a question: above half of the free memory in megabytes (free
// bytes over 1e6, rounded the same way).
bool CustomResultsMemoryNeedsQuestion(long long megabytes, unsigned long long freeBytes);

}  // namespace ky
